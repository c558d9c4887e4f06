/*
 * Parses an audio configuration and the general audio part inside it. Both classes advance one
 * reader, so the order of reads is the format, and bits_left_at_start carries the origin from
 * which the program config element is aligned. SBR is signalled either by a leading object type or
 * by a sync extension behind the general audio part; the second is looked for only without the
 * first.
 */
#include "spl/aac/audio_specific_config.h"

#include "spl/aac/program_config_element.h"
#include "spl/aac/sampling_frequency.h"

namespace SPL_AAC {
namespace {

constexpr uint32_t kSbrSyncExtension = 0x2B7;
constexpr uint32_t kPsSyncExtension = 0x548;

// The only core types that AACAudioSpecificConfig accepts; the branches for error resilient types
// below serve direct callers of AACGASpecificConfig.
bool IsGeneralAudio(uint8_t type) { return type >= kAacMain && type <= kTwinVq && type != kSbr; }

bool HasResilienceFlags(uint8_t type) {
  return type == kErAacLc || type == kErAacLtp || type == kErAacScalable || type == kErAacLd;
}

uint32_t ReadIndexedFrequency(SPL::BitstreamReader& bits) {
  return ReadSamplingFrequency(bits, bits.ReadBits(4));
}

}  // namespace

bool AACGASpecificConfig::Parse(ByteView data, uint8_t channel_configuration,
                                uint8_t audio_object_type) {
  SPL::BitstreamReader bits(data);
  return ParseBits(bits, channel_configuration, audio_object_type, bits.GetBitsLeft());
}

bool AACGASpecificConfig::ParseBits(SPL::BitstreamReader& bits, uint8_t channel_configuration,
                                    uint8_t audio_object_type, int32_t bits_left_at_start) {
  *this = {};
  frame_length_flag = bits.ReadFlag();
  // An overrun after the layout does not clear this, whatever the parse result.
  has_whole_layout = !bits.IsOverrun();
  if (bits.ReadFlag()) bits.SkipBits(14);  // dependsOnCoreCoder, coreCoderDelay
  const bool extension_flag = bits.ReadFlag();
  if (channel_configuration == 0) {
    program_config_element.Parse(bits, bits_left_at_start);
    channel_count = program_config_element.CountChannels();
    has_whole_layout = !bits.IsOverrun();
  }
  if (audio_object_type == kAacScalable || audio_object_type == kErAacScalable) {
    bits.SkipBits(3);  // layerNr
  }
  if (extension_flag) {
    if (audio_object_type == kErBsac) bits.SkipBits(5 + 11);  // numOfSubFrame, layer_length
    if (HasResilienceFlags(audio_object_type)) bits.SkipBits(3);
    bits.SkipBits(1);  // extensionFlag3
  }
  return Parsed(bits);
}

bool AACAudioSpecificConfig::Parse(ByteView data) {
  SPL::BitstreamReader bits(data);
  return ParseBits(bits);
}

bool AACAudioSpecificConfig::ParseBits(SPL::BitstreamReader& bits, int64_t length) {
  *this = {};
  const int32_t bits_left_at_start = bits.GetBitsLeft();
  audio_object_type = bits.ReadBits(5);
  core_sample_rate = ReadIndexedFrequency(bits);
  sample_rate = core_sample_rate;
  channel_configuration = bits.ReadBits(4);
  channels = channel_configuration;
  // Here the first frequency is the core's and a second one follows. Type 5 with 24000 Hz, then
  // 48000 Hz and type 2, gives core_sample_rate 24000, sample_rate 48000 and audio_object_type 2.
  if (audio_object_type == kSbr || audio_object_type == kPs) {
    extension_audio_object_type = kSbr;
    sbr_present_flag = true;
    ps_present_flag = audio_object_type == kPs;
    sample_rate = ReadIndexedFrequency(bits);  // extensionSamplingFrequency
    audio_object_type = bits.ReadBits(5);
  }
  if (!IsGeneralAudio(audio_object_type)) return Rejected(bits);

  ga_specific_config.ParseBits(bits, channel_configuration, audio_object_type, bits_left_at_start);
  if (channel_configuration == 0) channels = ga_specific_config.channel_count;
  // The second argument is what the reader has left where the configuration ends: 100 bits at the
  // start and a length of 40 make 60. With length 0 nothing is left to decode, so no extension is
  // read.
  if (extension_audio_object_type != kSbr) ParseSyncExtension(bits, bits_left_at_start - length);
  return Parsed(bits);
}

void AACAudioSpecificConfig::ParseSyncExtension(SPL::BitstreamReader& bits,
                                                int64_t bits_left_at_end) {
  const auto bits_to_decode = [&] { return bits.GetBitsLeft() - bits_left_at_end; };
  // The 16 bits are 11 of sync and 5 of object type. A mismatch still consumes the 11, so a caller
  // must find what follows by the configuration's length.
  if (bits_to_decode() < 16 || bits.ReadBits(11) != kSbrSyncExtension) return;
  extension_audio_object_type = bits.ReadBits(5);
  if (extension_audio_object_type != kSbr) return;
  sbr_present_flag = bits.ReadFlag();
  if (!sbr_present_flag) return;
  sample_rate = ReadIndexedFrequency(bits);
  if (bits_to_decode() >= 12 && bits.ReadBits(11) == kPsSyncExtension) {
    ps_present_flag = bits.ReadFlag();
  }
}

}  // namespace SPL_AAC
