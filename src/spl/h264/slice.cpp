/*
 * Reads slice headers with the help of the parameter sets they refer to. The entry points check
 * the unit's header first, then ParsePayload finds the sets and runs the steps in bitstream order.
 * The sets decide which elements are present and how wide they are, so a slice without them is
 * rejected. Later steps also use what earlier ones stored, such as the slice type, the NAL unit
 * type and the reference counts. Lists are walked to their end even where their entries are not
 * kept, because the elements behind them are needed.
 */
#include "spl/h264/slice.h"

#include "spl/saturate.h"
#include "spl/video_syntax.h"

namespace SPL_H264 {
namespace {

constexpr uint32_t kMaxSliceType = 10;

// modification_of_pic_nums_idc (ITU-T H.264, 7.4.3.1 and H.7.4.3.1.1).
enum Modification : uint32_t {
  // The position gives the code in the stream, starting at 0, so the order must stay.
  kSubtractFromPicNum,
  kAddToPicNum,
  kLongTermPicNum,
  kEndOfModifications,
  kSubtractFromViewIndex,
  kAddToViewIndex,
};

// memory_management_control_operation (ITU-T H.264, 7.4.3.3).
constexpr uint32_t kEndOfOperations = 0;
constexpr uint32_t kReleaseAllReferences = 5;
// How many codes follow each operation, indexed by its number: operation 3 has two, while 0 and 5
// have none.
constexpr std::array<uint8_t, 7> kOperandCounts = {0, 1, 1, 2, 1, 0, 1};

// An entry of a list and what must follow it take at least 4 bits.
bool HasRoomForEntry(const SPL::BitstreamReader& bits) { return bits.GetBitsLeft() >= 4; }

// Passes over the weights of one reference list. The 64-bit index lets the loop end even for a
// count of 0xFFFFFFFF, and the check for room stops it once the data runs out, whatever the count
// claims.
bool SkipWeights(SPL::BitstreamReader& bits, uint32_t count_minus1, bool has_chroma) {
  for (uint64_t i = 0; i <= count_minus1; ++i) {
    if (!HasRoomForEntry(bits)) return false;
    // A weight and an offset for luma; the chroma line has such a pair for Cb and another for Cr.
    if (bits.ReadFlag()) SPL::SkipExpGolombCodes(bits, 2);
    if (has_chroma && bits.ReadFlag()) SPL::SkipExpGolombCodes(bits, 4);
  }
  return true;
}

// A map of `set` alone, or an empty one if it is not valid.
template <class Set>
std::map<uint16_t, Set> MapOf(const Set& set) {
  // With an empty map the lookup in ParsePayload finds nothing, so an invalid set leads to a
  // rejected slice.
  if (!set.IsValid()) return {};
  return {{static_cast<uint16_t>(set.GetId()), set}};
}

}  // namespace

bool H264HdrSlice::ParseWithParameterSets(ByteView unit, const SpsMap& sps_map,
                                          const PpsMap& pps_map) {
  return ParseHeader(unit, 0) && ParsePayload(unit, sps_map, pps_map);
}

// Wraps the sets in maps to share the lookup by id, so a slice that refers to another id than that
// of `pps` is rejected.
bool H264HdrSlice::ParseWithParameterSets(ByteView unit, const H264HdrSeqParSet& sps,
                                          const H264HdrPictParSet& pps) {
  return ParseWithParameterSets(unit, MapOf(sps), MapOf(pps));
}

bool H264HdrSlice::ParseWithoutStartCode(ByteView unit, const H264HdrSeqParSet& sps,
                                         const H264HdrPictParSet& pps) {
  // The unit starts at its header byte, so no start code may be counted when the payload is
  // opened.
  start_code_length = 0;
  if (unit.empty()) return Truncated();
  if (!ParseHeaderByte(unit[0]) || nal_unit_type == kSliceExtension) return Rejected();
  return ParsePayload(unit, MapOf(sps), MapOf(pps));
}

bool H264HdrSlice::TakesType(uint8_t type) const {
  return type == kNonIdrSlice || type == kIdrSlice || type == kSliceExtension;
}

bool H264HdrSlice::ParsePayload(ByteView unit, const SpsMap& sps_map, const PpsMap& pps_map) {
  SPL::BitstreamReader bits = OpenPayload(unit);
  // Only a slice extension carries a view id; the reset keeps one from an earlier parse from
  // showing up here.
  view_id = kNoViewId;
  if (nal_unit_type == kSliceExtension && !ParseMvcHeader(bits)) return Rejected(bits);

  first_mb_in_slice = bits.ReadUE();
  slice_type = bits.ReadUE();
  if (slice_type > kMaxSliceType) return Rejected(bits);
  pic_parameter_set_id = bits.ReadUE();
  // The slice names only its picture parameter set, which names the sequence parameter set. If
  // either is missing, the layout of what follows is unknown.
  const auto* pps = SPL::FindParameterSet(pps_map, pic_parameter_set_id);
  const auto* sps = pps ? SPL::FindParameterSet(sps_map, pps->seq_parameter_set_id) : nullptr;
  if (!sps) return Rejected(bits);

  ParsePictureIdentity(bits, *sps, *pps);
  ParseReferenceCounts(bits, *pps);
  // These three walk lists and fail only when the data ends first, hence a truncated header and
  // not a rejected one. The weights need the counts from ParseReferenceCounts.
  if (!ParseListModifications(bits) || !ParseWeights(bits, *sps, *pps) ||
      !ParseReferenceMarking(bits)) {
    return Truncated();
  }
  ParseCodingParameters(bits, *pps);
  return Parsed(bits);
}

// Consumes the three bytes between the NAL unit header and the slice header: 1 + 1 + 6 + 10 + 6 =
// 24 bits. With svc_extension_flag set, those bits have another layout, so the slice is refused.
bool H264HdrSlice::ParseMvcHeader(SPL::BitstreamReader& bits) {
  svc_extension_flag = bits.ReadFlag();
  if (svc_extension_flag) return false;
  non_idr_flag = bits.ReadFlag();
  bits.SkipBits(6);  // priority_id
  view_id = bits.ReadBits(10);
  bits.SkipBits(6);  // temporal_id to reserved_one_bit
  return true;
}

void H264HdrSlice::ParsePictureIdentity(SPL::BitstreamReader& bits, const H264HdrSeqParSet& sps,
                                        const H264HdrPictParSet& pps) {
  if (sps.separate_colour_plane_flag) bits.SkipBits(2);  // colour_plane_id
  frame_num = bits.ReadBits(sps.log2_max_frame_num_minus4 + 4);
  field_pic_flag = !sps.frame_mbs_only_flag && bits.ReadFlag();
  bottom_field_flag = field_pic_flag && bits.ReadFlag();
  idr_pic_id = IsIdr() ? bits.ReadUE() : 0;

  const bool has_lsb = sps.pic_order_cnt_type == 0;
  const bool has_delta = sps.pic_order_cnt_type == 1 && !sps.delta_pic_order_always_zero_flag;
  // A single field has no bottom delta, since it carries its own count.
  const bool has_bottom = pps.bottom_field_pic_order_in_frame_present_flag && !field_pic_flag;
  // This value is not capped when the sequence parameter set is read, so the sum saturates instead
  // of wrapping to a small width.
  const auto lsb_bits = SaturatingAdd<uint32_t>(sps.log2_max_pic_order_cnt_lsb_minus4, 4);
  pic_order_cnt_lsb = has_lsb ? bits.ReadBits(lsb_bits) : 0;
  delta_pic_order_cnt_bottom = has_lsb && has_bottom ? bits.ReadSE() : 0;
  delta_pic_order_cnt[0] = has_delta ? bits.ReadSE() : 0;
  delta_pic_order_cnt[1] = has_delta && has_bottom ? bits.ReadSE() : 0;
  redundant_pic_cnt = pps.redundant_pic_cnt_present_flag ? bits.ReadUE() : 0;
}

void H264HdrSlice::ParseReferenceCounts(SPL::BitstreamReader& bits, const H264HdrPictParSet& pps) {
  direct_spatial_mv_pred_flag = IsBipredictive() && bits.ReadFlag();
  // The defaults are stored first and stay unless the override flag is set. List 1 has an override
  // in B slices only.
  num_ref_idx_l0_active_minus1 = pps.num_ref_idx_l0_default_active_minus1;
  num_ref_idx_l1_active_minus1 = pps.num_ref_idx_l1_default_active_minus1;
  num_ref_idx_active_override_flag = (IsPredictive() || IsBipredictive()) && bits.ReadFlag();
  if (!num_ref_idx_active_override_flag) return;
  num_ref_idx_l0_active_minus1 = bits.ReadUE();
  if (IsBipredictive()) num_ref_idx_l1_active_minus1 = bits.ReadUE();
}

bool H264HdrSlice::ParseListModifications(SPL::BitstreamReader& bits) {
  ref_pic_list_modification_flag_l0 = !IsIntra() && bits.ReadFlag();
  if (ref_pic_list_modification_flag_l0 && !ParseListModification(bits)) return false;
  ref_pic_list_modification_flag_l1 = IsBipredictive() && bits.ReadFlag();
  return !ref_pic_list_modification_flag_l1 || ParseListModification(bits);
}

// Reads codes with their operands until code 3 ends the list: 0 with operand 5, then 3, leaves
// abs_diff_pic_num_minus1 at 5. Running out of data before code 3 gives false.
bool H264HdrSlice::ParseListModification(SPL::BitstreamReader& bits) {
  while (HasRoomForEntry(bits)) {
    modification_of_pic_nums_idc = bits.ReadUE();
    switch (modification_of_pic_nums_idc) {
      case kSubtractFromPicNum:
      case kAddToPicNum:
        abs_diff_pic_num_minus1 = bits.ReadUE();
        break;
      case kLongTermPicNum:
        long_term_pic_num = bits.ReadUE();
        break;
      case kEndOfModifications:
        return true;
      case kSubtractFromViewIndex:
      case kAddToViewIndex:
        if (nal_unit_type == kSliceExtension) bits.ReadUE();  // abs_diff_view_idx_minus1
        break;
      default:
        break;
    }
  }
  return false;
}

bool H264HdrSlice::ParseWeights(SPL::BitstreamReader& bits, const H264HdrSeqParSet& sps,
                                const H264HdrPictParSet& pps) {
  // For B slices, 1 means weights sent in the header; 2 means weights derived by the decoder, so
  // no table is present.
  const bool present = (pps.weighted_pred_flag && IsPredictive()) ||
                       (pps.weighted_bipred_idc == 1 && IsBipredictive());
  const bool has_chroma = sps.GetChromaArrayType() != 0;
  luma_log2_weight_denom = present ? bits.ReadUE() : 0;
  chroma_log2_weight_denom = present && has_chroma ? bits.ReadUE() : 0;
  if (!present) return true;
  return SkipWeights(bits, num_ref_idx_l0_active_minus1, has_chroma) &&
         (!IsBipredictive() || SkipWeights(bits, num_ref_idx_l1_active_minus1, has_chroma));
}

bool H264HdrSlice::ParseReferenceMarking(SPL::BitstreamReader& bits) {
  // The loop below can only set this flag, so it has to start out false.
  has_memory_management_operation_5 = false;
  // An IDR reference picture has two flags, another reference picture has the adaptive flag, and a
  // picture that is not a reference has none of them.
  no_output_of_prior_pics_flag = IsReference() && IsIdr() && bits.ReadFlag();
  long_term_reference_flag = IsReference() && IsIdr() && bits.ReadFlag();
  adaptive_ref_pic_marking_mode_flag = IsReference() && !IsIdr() && bits.ReadFlag();
  if (!adaptive_ref_pic_marking_mode_flag) return true;
  while (HasRoomForEntry(bits)) {
    const uint32_t operation = bits.ReadUE();
    if (operation == kEndOfOperations) return true;
    if (operation == kReleaseAllReferences) has_memory_management_operation_5 = true;
    // The size check guards the table; a number beyond it is passed over without operands.
    if (operation < kOperandCounts.size()) SPL::SkipExpGolombCodes(bits, kOperandCounts[operation]);
  }
  return false;
}

void H264HdrSlice::ParseCodingParameters(SPL::BitstreamReader& bits, const H264HdrPictParSet& pps) {
  cabac_init_idc = pps.entropy_coding_mode_flag && !IsIntra() ? bits.ReadUE() : 0;
  slice_qp_delta = bits.ReadSE();
  sp_for_switch_flag = HasType(kSp) && bits.ReadFlag();
  slice_qs_delta = HasType(kSp) || HasType(kSi) ? bits.ReadSE() : 0;

  const bool has_control = pps.deblocking_filter_control_present_flag;
  disable_deblocking_filter_idc = has_control ? bits.ReadUE() : 0;
  // A value of 1 turns the filter off, so no offsets follow.
  const bool has_offsets = has_control && disable_deblocking_filter_idc != 1;
  slice_alpha_c0_offset_div2 = has_offsets ? bits.ReadSE() : 0;
  slice_beta_offset_div2 = has_offsets ? bits.ReadSE() : 0;
}

}  // namespace SPL_H264
