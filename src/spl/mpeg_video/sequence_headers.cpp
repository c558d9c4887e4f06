#include "spl/mpeg_video/sequence_headers.h"

#include <array>
#include <tuple>
#include <utility>

#include "spl/saturate.h"
#include "spl/time_units.h"

namespace SPL_VES {
namespace {

constexpr size_t kSequenceHeaderSize = 12;
constexpr size_t kQuantiserMatrixSize = 64;
constexpr size_t kMinSequenceExtensionSize = 9;
constexpr uint32_t kBitRateUnit = 400;

// By frame_rate_code (ISO/IEC 13818-2, 6.3.3).
constexpr std::array<double, 9> kFrameRates = {0,  24000.0 / 1001, 24, 25, 30000.0 / 1001, 30,
                                               50, 60000.0 / 1001, 60};
constexpr double kReservedFrameRate = 25;

// By pel_aspect_ratio from 1 (ISO/IEC 11172-2, 2.4.3.2).
constexpr std::array<double, 14> kPelAspects = {1.0,    0.6735, 0.7031, 0.7615, 0.8055,
                                                0.8437, 0.8935, 0.9157, 0.9815, 1.0255,
                                                1.0695, 1.095,  1.1575, 1.2015};

struct DisplayAspect {
  uint32_t height, width;
};

DisplayAspect DisplayAspectOf(uint8_t code) {
  constexpr std::array<DisplayAspect, 5> kAspects = {{{1, 1}, {1, 1}, {3, 4}, {9, 16}, {1, 2}}};
  return kAspects[code < kAspects.size() ? code : 0];
}

using ProfileAndLevel = std::pair<Profile, Level>;

// ISO/IEC 13818-2, clause 8, for an indication with the escape bit.
ProfileAndLevel EscapedProfileAndLevel(uint8_t indication) {
  switch (indication) {
    case 0x80:
      return {Profile::k422, Level::kUnknown};
    case 0x82:
      return {Profile::k422, Level::kHigh};
    case 0x85:
      return {Profile::k422, Level::kMain};
    case 0x8A:
      return {Profile::kMultiView, Level::kHigh};
    case 0x8B:
      return {Profile::kMultiView, Level::kHigh1440};
    case 0x8D:
      return {Profile::kMultiView, Level::kMain};
    case 0x8E:
      return {Profile::kMultiView, Level::kLow};
    default:
      return {Profile::kUnknown, Level::kUnknown};
  }
}

ProfileAndLevel ProfileAndLevelOf(uint8_t indication) {
  constexpr std::array<Profile, 8> kProfiles = {
      Profile::kUnknown,     Profile::kHigh, Profile::kSpatiallyScalable,
      Profile::kSnrScalable, Profile::kMain, Profile::kSimple};
  if (indication & 0x80) return EscapedProfileAndLevel(indication);
  const Profile profile = kProfiles[indication >> 4];
  switch (indication & 0x0F) {
    case 4:
      return {profile, Level::kHigh};
    case 5:
      return {Profile::kMain, Level::kMain422};
    case 6:
      return {profile, Level::kHigh1440};
    case 8:
      return {profile, Level::kMain};
    case 10:
      return {profile, Level::kLow};
    default:
      return {profile, Level::kUnknown};
  }
}

}  // namespace

bool VESSeqHdr::Parse(ByteView data) {
  if (data.size() < kSequenceHeaderSize) return Truncated();
  if (!IsStartCode(data)) return Rejected();
  SPL::BitstreamReader bits(data.subspan(SPL::kStartCodeSize));
  horizontal_size_value = bits.ReadBits(12);
  vertical_size_value = bits.ReadBits(12);
  aspect_ratio_information = bits.ReadBits(4);
  frame_rate_code = bits.ReadBits(4);
  bit_rate_value = bits.ReadBits(18);
  marker_bit = bits.ReadFlag();
  if (!marker_bit) return Rejected();
  vbv_buffer_size_value = bits.ReadBits(10);
  constrained_parameters_flag = bits.ReadFlag();
  load_intra_quantiser_matrix = bits.ReadFlag();
  if (load_intra_quantiser_matrix) {
    if (data.size() < kSequenceHeaderSize + kQuantiserMatrixSize) return Rejected();
    bits.SkipBits(8 * kQuantiserMatrixSize);
  }
  load_non_intra_quantiser_matrix = bits.ReadFlag();
  return DeriveFormat() ? Parsed(bits) : Rejected();
}

double VESSeqHdr::GetFrameRate() const {
  return frame_rate_code < kFrameRates.size() ? kFrameRates[frame_rate_code] : kReservedFrameRate;
}

uint32_t VESSeqHdr::GetAspectNumerator() const {
  return DisplayAspectOf(aspect_ratio_information).height;
}

uint32_t VESSeqHdr::GetAspectDenominator() const {
  return DisplayAspectOf(aspect_ratio_information).width;
}

bool VESSeqHdr::DeriveFormat() {
  const double rate = GetFrameRate();
  frame_duration_100ns = rate > 0 ? Saturate<uint64_t>(SPL::k100nsPerSecond / rate + 0.5) : 0;
  if (aspect_ratio_information == 0 || aspect_ratio_information > kPelAspects.size()) return false;
  pixel_aspect = kPelAspects[aspect_ratio_information - 1];
  bit_rate = bit_rate_value * kBitRateUnit;
  width = horizontal_size_value;
  height = vertical_size_value;
  return true;
}

bool VESSeqExt::Parse(ByteView data) {
  if (data.size() < kMinSequenceExtensionSize) return Truncated();
  if (!IsStartCode(data)) return Rejected();
  SPL::BitstreamReader bits(data.subspan(SPL::kStartCodeSize));
  bits.SkipBits(4);  // extension_start_code_identifier
  profile_and_level_indication = bits.ReadBits(8);
  progressive_sequence = bits.ReadFlag();
  chroma_format = bits.ReadBits(2);
  horizontal_size_extension = bits.ReadBits(2);
  vertical_size_extension = bits.ReadBits(2);
  bit_rate_extension = bits.ReadBits(12);
  marker_bit = bits.ReadFlag();
  if (!marker_bit) return Rejected();
  vbv_buffer_size_extension = bits.ReadBits(8);
  low_delay = bits.ReadFlag();
  frame_rate_extension_n = bits.ReadBits(2);
  frame_rate_extension_d = bits.ReadBits(5);

  std::tie(profile, level) = ProfileAndLevelOf(profile_and_level_indication);
  if (chroma_format != 0) known_chroma_format = chroma_format;
  return Parsed(bits);
}

}  // namespace SPL_VES
