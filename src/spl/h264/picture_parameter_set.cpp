/*
 * Reads a picture parameter set, one element after another, into the public fields of its class.
 * The order of the reads is that of the syntax and cannot change, because each read starts at the
 * bit where the last one ended. A slice group map is mostly skipped rather than stored; it has to
 * be walked so that the elements after it are found.
 */
#include "spl/h264/picture_parameter_set.h"

#include "spl/video_syntax.h"

namespace SPL_H264 {
namespace {

// Type 1 is not listed because it has no further elements, so it takes the default case below.
enum SliceGroupMapType : uint32_t {
  kInterleaved = 0,
  kForeground = 2,
  kBoxOut = 3,
  kRasterScan = 4,
  kWipe = 5,
  kExplicit = 6,
};

}  // namespace

bool H264HdrPictParSet::Parse(ByteView unit) {
  if (!ParseHeader(unit, 1)) return false;
  SPL::BitstreamReader bits = OpenPayload(unit);
  pic_parameter_set_id = bits.ReadUE();
  seq_parameter_set_id = bits.ReadUE();
  entropy_coding_mode_flag = bits.ReadFlag();
  bottom_field_pic_order_in_frame_present_flag = bits.ReadFlag();
  num_slice_groups_minus1 = bits.ReadUE();
  if (num_slice_groups_minus1 > 0) ParseSliceGroupMap(bits);
  num_ref_idx_l0_default_active_minus1 = bits.ReadUE();
  num_ref_idx_l1_default_active_minus1 = bits.ReadUE();
  weighted_pred_flag = bits.ReadFlag();
  weighted_bipred_idc = bits.ReadBits(2);
  pic_init_qp_minus26 = bits.ReadSE();
  pic_init_qs_minus26 = bits.ReadSE();
  chroma_qp_index_offset = bits.ReadSE();
  deblocking_filter_control_present_flag = bits.ReadFlag();
  constrained_intra_pred_flag = bits.ReadFlag();
  redundant_pic_cnt_present_flag = bits.ReadFlag();
  return Parsed(bits);
}

void H264HdrPictParSet::ParseSliceGroupMap(SPL::BitstreamReader& bits) {
  // Widened before the addition, so that 0xFFFFFFFF gives 2^32 groups and not 0.
  const uint64_t groups = uint64_t{num_slice_groups_minus1} + 1;
  slice_group_map_type = bits.ReadUE();
  switch (slice_group_map_type) {
    case kInterleaved:
      SPL::SkipExpGolombCodes(bits, groups);  // run_length_minus1
      break;
    case kForeground:
      // The last group is what the rectangles leave over and has none itself: 3 groups hold 2
      // pairs, thus 4 codes.
      SPL::SkipExpGolombCodes(bits, 2 * (groups - 1));  // top_left, bottom_right
      break;
    case kBoxOut:
    case kRasterScan:
    case kWipe:
      slice_group_change_direction_flag = bits.ReadFlag();
      slice_group_change_rate_minus1 = bits.ReadUE();
      break;
    case kExplicit:
      pic_size_in_map_units_minus1 = bits.ReadUE();
      // One group id for each map unit: 99 units in 4 groups take 99 * 2 = 198 bits.
      bits.SkipBits((uint64_t{pic_size_in_map_units_minus1} + 1) * CeilLog2(groups));
      break;
    default:
      break;
  }
}

}  // namespace SPL_H264
