/*
 * Decodes the header of an ADTS frame and derives sample rate, channel count and duration from it.
 * Parse checks the sync word, reads the fixed and the variable part in turn with one reader, and
 * only then judges the values. A header rejected for its values has already overwritten the
 * fields.
 */
#include "spl/aac/adts_header.h"

#include "spl/aac/sampling_frequency.h"
#include "spl/time_units.h"

namespace SPL_AAC {
namespace {

constexpr size_t kSyncSize = 2;
// Leaves out the last of the 13 entries in the shared table, 7350 Hz at index 12.
constexpr uint32_t kFrequencyIndexCount = 12;
constexpr uint32_t kMaxBytesPerChannel = 768;
constexpr uint64_t kSamplesPerBlock = 1024;

}  // namespace

bool AACHdr::IsSync(ByteView bytes) {
  return bytes.size() >= kSyncSize && LoadBigEndian<uint16_t>(bytes.data()) >> 4 == 0xFFF;
}

uint32_t AACHdr::GetSampleRate(uint32_t index) {
  return index < kFrequencyIndexCount ? SamplingFrequency(index) : 0;
}

bool AACHdr::Parse(ByteView data) {
  // Tested before the length, so that wrong leading bytes are rejected even when too few follow
  // for a header.
  if (data.size() >= kSyncSize && !IsSync(data)) return Rejected();
  if (data.size() < kSize) return Truncated();
  SPL::BitstreamReader bits(data.first(kSize));
  ParseFixedHeader(bits);
  ParseVariableHeader(bits);

  sample_rate = GetSampleRate(sampling_frequency_index);
  channel_count = channel_configuration == 7 ? 8 : channel_configuration;
  if (layer != 0 || aac_frame_length == 0 || sample_rate == 0) return Rejected();
  // Configuration 0 gives no channel count and so no limit; two channels allow 1536 bytes.
  if (channel_count != 0 && aac_frame_length > channel_count * kMaxBytesPerChannel) {
    return Rejected();
  }
  // The field counts the blocks after the first. At 48000 Hz one block lasts 213333 units, and a
  // field of 1 gives 426666.
  frame_duration_100ns = kSamplesPerBlock * SPL::k100nsPerSecond / sample_rate *
                         (number_of_raw_data_blocks_in_frame + 1);
  return Parsed();
}

bool AACHdr::Differs(const AACHdr& other) const {
  return !IsValid() || !other.IsValid() || sample_rate != other.sample_rate ||
         channel_count != other.channel_count;
}

void AACHdr::ParseFixedHeader(SPL::BitstreamReader& bits) {
  bits.SkipBits(12);  // syncword
  id = bits.ReadBit();
  layer = bits.ReadBits(2);
  protection_absent = bits.ReadFlag();
  profile = bits.ReadBits(2);
  sampling_frequency_index = bits.ReadBits(4);
  private_bit = bits.ReadFlag();
  channel_configuration = bits.ReadBits(3);
  original_copy = bits.ReadFlag();
  home = bits.ReadFlag();
}

void AACHdr::ParseVariableHeader(SPL::BitstreamReader& bits) {
  copyright_identification_bit = bits.ReadFlag();
  copyright_identification_start = bits.ReadFlag();
  aac_frame_length = bits.ReadBits(13);
  adts_buffer_fullness = bits.ReadBits(11);
  number_of_raw_data_blocks_in_frame = bits.ReadBits(2);
}

}  // namespace SPL_AAC
