/*
 * Reads the sequence header and its MPEG-2 extension and derives usable values from the coded
 * ones. A parse checks the length, then the start code, then takes the fields in bitstream order,
 * and a clear marker bit rejects the data. The sequence header turns its codes into a frame
 * duration, an aspect, a bit rate and a size, while the extension splits its indication into a
 * profile and a level. The extension's bits for size and rate are stored but not merged here.
 */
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

// Height comes first, so the entry {9, 16} for code 3 is a 16:9 picture.
struct DisplayAspect {
  uint32_t height;
  uint32_t width;
};

// Code 0 and the codes from 5 up share the 1:1 entry, which keeps the index inside the table.
DisplayAspect GetDisplayAspect(uint8_t code) {
  constexpr std::array<DisplayAspect, 5> kAspects = {{{1, 1}, {1, 1}, {3, 4}, {9, 16}, {1, 2}}};
  return kAspects[code < kAspects.size() ? code : 0];
}

// The two halves of a profile_and_level_indication (ISO/IEC 13818-2, clause 8).
constexpr std::array<Profile, 8> kProfiles = {
    Profile::kUnknown,     Profile::kHigh, Profile::kSpatiallyScalable,
    Profile::kSnrScalable, Profile::kMain, Profile::kSimple};
// Indexed by the low four bits. The entries left out at the end are zero, which is
// Level::kUnknown.
constexpr std::array<Level, 16> kLevels = {Level::kUnknown,  Level::kUnknown, Level::kUnknown,
                                           Level::kUnknown,  Level::kHigh,    Level::kMain422,
                                           Level::kHigh1440, Level::kUnknown, Level::kMain,
                                           Level::kUnknown,  Level::kLow};

// An indication with the escape bit stands for a profile and a level at once.
constexpr uint8_t kEscapeBit = 0x80;

struct EscapedIndication {
  uint8_t code;
  Profile profile;
  Level level;
};

constexpr EscapedIndication kEscapedIndications[] = {
    {0x80, Profile::k422, Level::kUnknown},        {0x82, Profile::k422, Level::kHigh},
    {0x85, Profile::k422, Level::kMain},           {0x8A, Profile::kMultiView, Level::kHigh},
    {0x8B, Profile::kMultiView, Level::kHigh1440}, {0x8D, Profile::kMultiView, Level::kMain},
    {0x8E, Profile::kMultiView, Level::kLow},
};

// The table of whole codes goes first, because with the escape bit set the two halves have no
// meaning of their own: 0x85 is k422 at kMain. Without that bit 0x48 splits into 4, kMain, and 8,
// also kMain.
std::pair<Profile, Level> GetProfileAndLevel(uint8_t indication) {
  for (const auto& [code, profile, level] : kEscapedIndications) {
    if (code == indication) return {profile, level};
  }
  // Past this line the upper four bits are at most 7, which is what keeps the index into the eight
  // profiles in range.
  if (indication & kEscapeBit) return {Profile::kUnknown, Level::kUnknown};
  const Level level = kLevels[indication & 0x0F];
  return {level == Level::kMain422 ? Profile::kMain : kProfiles[indication >> 4], level};
}

}  // namespace

bool VESSeqHdr::Parse(ByteView data) {
  // Length is tested before the start code, so fewer than 12 bytes count as truncated whatever
  // they hold.
  if (data.size() < kSequenceHeaderSize) return Truncated();
  if (!IsStartCode(data)) return Rejected();
  SPL::BitstreamReader bits(data.subspan(SPL::kStartCodeSize));
  horizontal_size_value = bits.ReadBits(12);
  vertical_size_value = bits.ReadBits(12);
  aspect_ratio_information = bits.ReadBits(4);
  frame_rate_code = bits.ReadBits(4);
  bit_rate_value = bits.ReadBits(18);
  marker_bit = bits.ReadFlag();
  // The fields read so far keep their new values after this, but the derived ones such as width
  // are not updated.
  if (!marker_bit) return Rejected();
  vbv_buffer_size_value = bits.ReadBits(10);
  constrained_parameters_flag = bits.ReadFlag();
  load_intra_quantiser_matrix = bits.ReadFlag();
  if (load_intra_quantiser_matrix) {
    // The flag behind the matrix completes the last byte: 63 bits, then 512 for the matrix, then 1
    // make 72 bytes, or 76 with the start code.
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
  return GetDisplayAspect(aspect_ratio_information).height;
}

uint32_t VESSeqHdr::GetAspectDenominator() const {
  return GetDisplayAspect(aspect_ratio_information).width;
}

bool VESSeqHdr::DeriveFormat() {
  const double rate = GetFrameRate();
  // Adding 0.5 before the truncation rounds to the nearest unit: 30000/1001 frames per second give
  // 333666.67, stored as 333667. Frame rate code 0 has a rate of 0 and gets a duration of 0
  // instead of a division by zero.
  frame_duration_100ns = rate > 0 ? Saturate<uint64_t>(SPL::k100nsPerSecond / rate + 0.5) : 0;
  // Of the sixteen codes, 0 and 15 have no entry and fail the whole parse.
  if (aspect_ratio_information == 0 || aspect_ratio_information > kPelAspects.size()) return false;
  pixel_aspect = kPelAspects[aspect_ratio_information - 1];
  // The largest 18-bit value, 262143, gives 104,857,200, so the product fits in 32 bits.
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

  std::tie(profile, level) = GetProfileAndLevel(profile_and_level_indication);
  if (chroma_format != 0) known_chroma_format = chroma_format;
  return Parsed(bits);
}

}  // namespace SPL_VES
