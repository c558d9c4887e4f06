#pragma once

#include <cstdint>

namespace SPL_DTS {

// The fields of a DTSSpecificBox (ETSI TS 102 114, E.2.2.3).
struct DTSSpecificFields {
  uint32_t dts_sampling_frequency = 0;
  uint32_t max_bitrate = 0;
  uint32_t avg_bitrate = 0;
  uint8_t pcm_sample_depth = 0;
  uint8_t frame_duration = 0;  // A frame has 512 << frame_duration samples.
  uint8_t stream_construction = 0;
  uint8_t core_lfe_present = 0;
  uint8_t core_layout = 0;
  uint16_t core_size = 0;
  uint8_t stereo_downmix = 0;
  uint8_t representation_type = 0;
  uint16_t channel_layout = 0;
};

// All that a sample entry says of a DTS stream.
struct DTSDescription {
  DTSSpecificFields fields;
  uint32_t channel_count = 0;
  uint32_t sampling_rate = 0;
  uint32_t base_sampling_rate = 0;  // Of the rate's family: 32000, 44100 or 48000.
};

}  // namespace SPL_DTS
