/*
 * Reads a sequence parameter set into public fields and derives the picture size, frame duration
 * and bit rate from them. The steps of Parse run in bitstream order, and later ones lean on
 * earlier values: the profile decides whether the sample format is present, and the chroma format
 * decides how many scaling lists follow. Elements that the stream leaves out get a default instead
 * of keeping the value of an earlier parse. A step that returns false ends the parse and rejects
 * the set.
 */
#include "spl/h264/sequence_parameter_set.h"

#include <algorithm>
#include <array>
#include <limits>

#include "spl/time_units.h"

namespace SPL_H264 {
namespace {

constexpr uint32_t kMaxId = 31;
constexpr uint32_t kMaxBitDepthMinus8 = 4;
// With the 4 added back this is 32 bits, the widest frame_num that a slice header then reads.
constexpr uint32_t kMaxLog2FrameNumMinus4 = 28;
constexpr uint32_t kMacroblockSize = 16;

constexpr bool IsMultiviewProfile(uint8_t profile_idc) {
  return profile_idc == 118 || profile_idc == 128;
}

// For other profiles the elements are absent, and ParseSampleFormat assumes 4:2:0 with 8 bits per
// sample.
constexpr bool HasSampleFormat(uint8_t profile_idc) {
  constexpr std::array kProfiles = {44, 83, 86, 100, 110, 118, 122, 128, 144, 244};
  return std::ranges::find(kProfiles, profile_idc) != kProfiles.end();
}

// The raster position of each step of the zig-zag scan (ITU-T H.264, 8.5.6 and 8.5.7).
constexpr std::array<uint8_t, 16> kZigZag4x4 = {0, 1,  4,  8,  5, 2,  3,  6,
                                                9, 12, 13, 10, 7, 11, 14, 15};
constexpr std::array<uint8_t, 64> kZigZag8x8 = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The product is formed in 64 bits and held to the largest 32-bit value instead of wrapping. For
// 119 and a unit of 16 it is 120 * 16 = 1920.
uint32_t CountSamples(uint32_t units_minus1, uint32_t unit_size) {
  const uint64_t samples = (uint64_t{units_minus1} + 1) * unit_size;
  return static_cast<uint32_t>(std::min<uint64_t>(samples, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

// Each code is a difference to the last nonzero scale, which starts at 8. Once a scale comes out
// as 0, no more codes are read and the last scale fills the rest: scales of 16, 18 and 0 leave 18
// from the third step on.
ScalingList ReadScalingList(SPL::BitstreamReader& bits, ScalingList::Size size) {
  const ByteView scan = size == ScalingList::Size::k4x4 ? ByteView(kZigZag4x4) : kZigZag8x8;
  ScalingList list{.present_flag = true, .values = std::vector<uint8_t>(scan.size())};
  uint8_t last_scale = 8;
  uint8_t next_scale = 8;
  for (const uint8_t position : scan) {
    // The sum wraps modulo 256 when stored in a byte, so negative differences work: 8 and -3 give
    // 8 + 253 = 261, stored as 5.
    if (next_scale != 0) next_scale = last_scale + static_cast<uint8_t>(bits.ReadSE());
    // Position 0 is the first step of both scans. A zero there asks for the default list, while a
    // later zero just repeats the last scale.
    if (position == 0) list.use_default_flag = next_scale == 0;
    if (next_scale != 0) last_scale = next_scale;
    list.values[position] = last_scale;
  }
  return list;
}

bool H264HdrSeqParSet::Parse(ByteView unit) {
  if (!ParseHeader(unit, 1)) return false;
  SPL::BitstreamReader bits = OpenPayload(unit);
  if (!ParseProfile(bits) || !ParseSampleFormat(bits) || !ParsePictureOrder(bits)) {
    return Rejected(bits);
  }
  ParseFrame(bits);
  return ParseUsability(bits) && ParseMvcExtension(bits) ? Parsed(bits) : Rejected(bits);
}

bool H264HdrSeqParSet::ParseProfile(SPL::BitstreamReader& bits) {
  profile_idc = bits.ReadBits(8);
  constraint_set0_flag = bits.ReadFlag();
  constraint_set1_flag = bits.ReadFlag();
  constraint_set2_flag = bits.ReadFlag();
  constraint_set3_flag = bits.ReadFlag();
  constraint_set4_flag = bits.ReadFlag();
  constraint_set5_flag = bits.ReadFlag();
  reserved_zero_2bits = bits.ReadBits(2);
  if (reserved_zero_2bits != 0) return false;
  level_idc = bits.ReadBits(8);
  seq_parameter_set_id = bits.ReadUE();
  return !bits.IsOverrun() && seq_parameter_set_id <= kMaxId;
}

bool H264HdrSeqParSet::ParseSampleFormat(SPL::BitstreamReader& bits) {
  const bool present = HasSampleFormat(profile_idc);
  chroma_format_idc = present ? bits.ReadUE() : SPL::kChroma420;
  // The flag exists for 4:4:4 only. For other formats && leaves the bit unread, which keeps the
  // reader in step; the flags below rely on the same.
  separate_colour_plane_flag = chroma_format_idc == SPL::kChroma444 && bits.ReadFlag();
  bit_depth_luma_minus8 = present ? bits.ReadUE() : 0;
  bit_depth_chroma_minus8 = present ? bits.ReadUE() : 0;
  qpprime_y_zero_transform_bypass_flag = present && bits.ReadFlag();
  seq_scaling_matrix_present_flag = present && bits.ReadFlag();
  // Checked before the scaling matrix, whose number of lists depends on the chroma format.
  if (bits.IsOverrun() || chroma_format_idc > SPL::kChroma444 ||
      std::max(bit_depth_luma_minus8, bit_depth_chroma_minus8) > kMaxBitDepthMinus8) {
    return false;
  }
  // Emptied first, so that the resize in ParseScalingMatrix creates new entries and no list of an
  // earlier set remains.
  scaling_lists.clear();
  if (seq_scaling_matrix_present_flag) ParseScalingMatrix(bits);
  return true;
}

void H264HdrSeqParSet::ParseScalingMatrix(SPL::BitstreamReader& bits) {
  // There are six 4x4 lists, then six 8x8 lists for 4:4:4 or two for the other formats.
  scaling_lists.resize(chroma_format_idc == SPL::kChroma444 ? 12 : 8);
  for (size_t i = 0; i < scaling_lists.size(); ++i) {
    const auto size = i < 6 ? ScalingList::Size::k4x4 : ScalingList::Size::k8x8;
    // A list whose flag is 0 stays in its place with present_flag false and no values, so the
    // index still tells which list it is.
    if (bits.ReadFlag()) scaling_lists[i] = ReadScalingList(bits, size);
  }
}

bool H264HdrSeqParSet::ParsePictureOrder(SPL::BitstreamReader& bits) {
  log2_max_frame_num_minus4 = std::min(bits.ReadUE(), kMaxLog2FrameNumMinus4);
  pic_order_cnt_type = bits.ReadUE();
  if (bits.IsOverrun() || pic_order_cnt_type > 2) return false;
  log2_max_pic_order_cnt_lsb_minus4 = pic_order_cnt_type == 0 ? bits.ReadUE() : 0;

  const bool has_cycle = pic_order_cnt_type == 1;
  delta_pic_order_always_zero_flag = has_cycle && bits.ReadFlag();
  offset_for_non_ref_pic = has_cycle ? bits.ReadSE() : 0;
  offset_for_top_to_bottom_field = has_cycle ? bits.ReadSE() : 0;
  num_ref_frames_in_pic_order_cnt_cycle = has_cycle ? bits.ReadUE() : 0;
  // The count comes from the stream and may be huge, so it must not set the size of the vector. Of
  // 200 offsets, 128 are stored and 72 skipped, which brings the reader to the next element.
  const uint32_t stored = std::min(num_ref_frames_in_pic_order_cnt_cycle, kMaxStoredOffsets);
  offset_for_ref_frame.resize(stored);
  for (int32_t& offset : offset_for_ref_frame) offset = bits.ReadSE();
  SPL::SkipExpGolombCodes(bits, num_ref_frames_in_pic_order_cnt_cycle - stored);
  return true;
}

void H264HdrSeqParSet::ParseFrame(SPL::BitstreamReader& bits) {
  max_num_ref_frames = bits.ReadUE();
  gaps_in_frame_num_value_allowed_flag = bits.ReadFlag();
  pic_width_in_mbs_minus1 = bits.ReadUE();
  pic_height_in_map_units_minus1 = bits.ReadUE();
  frame_mbs_only_flag = bits.ReadFlag();
  mb_adaptive_frame_field_flag = !frame_mbs_only_flag && bits.ReadFlag();
  direct_8x8_inference_flag = bits.ReadFlag();
  frame_cropping_flag = bits.ReadFlag();
  frame_crop = frame_cropping_flag ? SPL::ReadCropOffsets(bits) : SPL::CropOffsets();
}

bool H264HdrSeqParSet::ParseUsability(SPL::BitstreamReader& bits) {
  vui_parameters_present_flag = bits.ReadFlag();
  // Cleared even if no VUI follows, since the frame duration and bit rate would otherwise come
  // from an earlier set.
  vui = {};
  return !vui_parameters_present_flag || ParseVui(bits, vui);
}

bool H264HdrSeqParSet::ParseMvcExtension(SPL::BitstreamReader& bits) {
  const bool present = IsMultiviewProfile(profile_idc);
  // A zero here rejects the set before the number of views is read.
  if (present && !bits.ReadFlag()) return false;  // bit_equal_to_one
  num_views_minus1 = present ? bits.ReadUE() : 0;
  return true;
}

uint8_t H264HdrSeqParSet::GetProfileCompatibility() const {
  // The first flag is the highest bit: flags 0 and 1 alone give 0xC0.
  return constraint_set0_flag << 7 | constraint_set1_flag << 6 | constraint_set2_flag << 5 |
         constraint_set3_flag << 4 | constraint_set4_flag << 3 | constraint_set5_flag << 2 |
         reserved_zero_2bits;
}

uint32_t H264HdrSeqParSet::GetCodedWidth() const {
  return CountSamples(pic_width_in_mbs_minus1, kMacroblockSize);
}

uint32_t H264HdrSeqParSet::GetCodedHeight() const {
  // Unless all pictures are frames, a map unit row spans two macroblock rows: 34 rows give 34 * 32
  // = 1088 lines.
  return CountSamples(pic_height_in_map_units_minus1, kMacroblockSize * GetRowsPerMapUnitRow());
}

SPL::Rectangle H264HdrSeqParSet::GetDisplayRectangle() const {
  SPL::CropUnit unit = SPL::GetCropUnit(GetChromaArrayType());
  // Vertical crop offsets count in steps twice as large when fields are allowed. In 4:2:0 a step
  // is then 4 lines, so a bottom offset of 2 turns 1088 lines into 1080.
  unit.y *= GetRowsPerMapUnitRow();
  return SPL::CropPicture(GetCodedWidth(), GetCodedHeight(), frame_crop, unit);
}

uint64_t H264HdrSeqParSet::GetFrameDuration100ns() const {
  constexpr uint64_t kAt25Hz = 400'000;
  constexpr uint64_t kAt30Hz = 333'333;
  constexpr uint64_t kTicksPerFrame = 2;
  constexpr uint64_t kLongestTickSeconds = 20;
  if (!IsValid()) return kAt30Hz;
  if (!vui.HasTiming()) {
    // 288 and 576 are the heights of 25 Hz television.
    return GetCodedHeight() == 288 || GetCodedHeight() == 576 ? kAt25Hz : kAt30Hz;
  }
  // A tick of more than 20 seconds is not believed, and the 30 Hz default takes its place.
  if (vui.num_units_in_tick > kLongestTickSeconds * vui.time_scale) return kAt30Hz;
  // A tick lasts one field, hence two per frame: 1001 units at a time scale of 60000 give 333666.
  // Multiplying before dividing keeps the precision.
  return kTicksPerFrame * vui.num_units_in_tick * SPL::k100nsPerSecond / vui.time_scale;
}

uint64_t H264HdrSeqParSet::GetBitRate() const {
  const HrdParameters& hrd = vui.nal_hrd;
  if (hrd.cpbs.empty()) return 0;
  // The first CPB stands for the stream. A value of 15624 with scale 0 gives 15625 << 6 = 1000000
  // bits per second.
  return (uint64_t{hrd.cpbs[0].bit_rate_value_minus1} + 1) << (6 + hrd.bit_rate_scale);
}

}  // namespace SPL_H264
