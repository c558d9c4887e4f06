#pragma once

#include <cstdint>

#include "spl/aac/program_config_element.h"
#include "spl/base_header.h"

namespace SPL_AAC {

// ISO/IEC 14496-3, 1.5.1.1.
enum AudioObjectType : uint8_t {
  kAacMain = 1,
  kAacLc = 2,
  kAacSsr = 3,
  kAacLtp = 4,
  kSbr = 5,
  kAacScalable = 6,
  kTwinVq = 7,
  kCelp = 8,
  kErAacLc = 17,
  kErAacLtp = 19,
  kErAacScalable = 20,
  kErBsac = 22,
  kErAacLd = 23,
  kErCelp = 24,
  kPs = 29,
};

// The part of a configuration that the general audio coders share (ISO/IEC 14496-3, 4.4.1).
class AACGASpecificConfig : public SPL::BaseHeaderSimple {
 public:
  bool Parse(ByteView data, uint8_t channel_configuration, uint8_t audio_object_type);

  // The enclosing configuration began when the reader had `bits_left_at_start`.
  bool ParseBits(SPL::BitstreamReader& bits, uint8_t channel_configuration,
                 uint8_t audio_object_type, int32_t bits_left_at_start);

  bool frame_length_flag = false;                  // Frames of 960 samples, or 480 for low delay.
  AACProgramConfigElement program_config_element;  // For channelConfiguration 0 alone.
  uint32_t channel_count = 0;                      // Of the program config element; 0 without one.
  // Whether frameLengthFlag and, for channelConfiguration 0, the program config element were read
  // whole: for AAC Main, LC, SSR and LTP, all that says how the frames decode.
  bool has_whole_layout = false;
};

// The decoder configuration of an MPEG-4 audio stream (ISO/IEC 14496-3, 1.6.2.1).
class AACAudioSpecificConfig : public SPL::BaseHeaderSimple {
 public:
  bool Parse(ByteView data);
  bool ParseBits(SPL::BitstreamReader& bits) { return ParseBits(bits, bits.GetBitsLeft()); }

  // For a configuration that other fields follow: a sync extension is looked for only within its
  // first `length` bits.
  bool ParseBits(SPL::BitstreamReader& bits, int64_t length);

  uint8_t audio_object_type = 0;  // Of the core coder.
  uint8_t extension_audio_object_type = 0;
  uint32_t core_sample_rate = 0;
  // What decoders put out: that of SBR where the configuration signals it in either form.
  uint32_t sample_rate = 0;
  uint8_t channel_configuration = 0;
  uint8_t channels = 0;  // channelConfiguration; for 0, the program config element's channel count.
  bool sbr_present_flag = false;
  bool ps_present_flag = false;
  // Of the core coder; valid once it has been read whole.
  AACGASpecificConfig ga_specific_config;

 private:
  void ParseSyncExtension(SPL::BitstreamReader& bits, int64_t bits_left_at_end);
};

}  // namespace SPL_AAC
