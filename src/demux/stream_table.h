#pragma once

#include "demux/pcm_conversion.h"
#include "demux/stream_record.h"
#include "mp4demux/mp4demux.h"

// One stream as the application sees it, in both families. Its records point into it, so it must
// stay where it is once it has been filled.
struct mp4dmux_stream_entry_tt {
  bool IsPcm() const {
    return format.stream_type == MP4DMUX_TYPE_PCM || format.stream_type == MP4DMUX_TYPE_LPCM;
  }

  mp4dmux_stream_format_tt format{};
  mp4dmux_specific_format_tt specific_format{};
  stream_info_struct info{};
  AppBytes decoder_config;
  AppBytes decoder_specific_info;
  PcmConverter pcm_converter = nullptr;
  uint64_t own_sample_count = 0;  // The records of a list's first file hold the sums.
};

// MP4DMUX_TYPE_UNKNOWN for a codec that the library has no code for.
uint32_t mp4dmux_get_stream_type(const StreamInfoRecord& record);

// Fills a new entry; one of unknown type gets only the stream's ID, size and channels. A
// configuration for which there is no memory is reported, left out, and makes the result false.
bool mp4dmux_fill_stream_format(const StreamInfoRecord& record,
                                const mp4dmux_callbacks_tt& callbacks,
                                mp4dmux_stream_entry_tt& entry);
