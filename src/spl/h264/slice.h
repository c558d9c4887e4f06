#pragma once

#include <array>
#include <cstdint>

#include "spl/h264/nal_unit.h"
#include "spl/h264/picture_parameter_set.h"
#include "spl/h264/sequence_parameter_set.h"

namespace SPL_H264 {

// A slice header (ITU-T H.264, 7.3.3), also of a further view of MVC (H.7.3.1.1).
class H264HdrSlice : public H264HdrNU {
 public:
  static constexpr uint16_t kNoViewId = 0xFFFF;

  // Always rejects: a slice header cannot be read without its parameter sets.
  bool Parse(ByteView /*unit*/) override { return Rejected(); }

  bool ParseWithParameterSets(ByteView unit, const SpsMap& sps_map, const PpsMap& pps_map);
  bool ParseWithParameterSets(ByteView unit, const H264HdrSeqParSet& sps,
                              const H264HdrPictParSet& pps);

  // The same for a unit of the base view that begins with its header byte.
  bool ParseWithoutStartCode(ByteView unit, const H264HdrSeqParSet& sps,
                             const H264HdrPictParSet& pps);

  bool IsIdr() const {
    return nal_unit_type == kIdrSlice || (nal_unit_type == kSliceExtension && !non_idr_flag);
  }
  bool IsReference() const { return nal_ref_idc != 0; }
  bool IsIntra() const { return HasType(kI) || HasType(kSi); }
  bool IsPredictive() const { return HasType(kP) || HasType(kSp); }
  bool IsBipredictive() const { return HasType(kB); }
  bool IsIdrOrIntra() const { return IsIdr() || IsIntra(); }

  bool svc_extension_flag = false;
  bool non_idr_flag = false;
  uint16_t view_id = kNoViewId;

  uint32_t first_mb_in_slice = 0;
  uint32_t slice_type = 0;
  uint32_t pic_parameter_set_id = 0;
  uint32_t frame_num = 0;
  bool field_pic_flag = false;
  bool bottom_field_flag = false;
  uint32_t idr_pic_id = 0;
  uint32_t pic_order_cnt_lsb = 0;
  int32_t delta_pic_order_cnt_bottom = 0;
  std::array<int32_t, 2> delta_pic_order_cnt = {};
  uint32_t redundant_pic_cnt = 0;

  bool direct_spatial_mv_pred_flag = false;
  bool num_ref_idx_active_override_flag = false;
  uint32_t num_ref_idx_l0_active_minus1 = 0;
  uint32_t num_ref_idx_l1_active_minus1 = 0;

  bool ref_pic_list_modification_flag_l0 = false;
  bool ref_pic_list_modification_flag_l1 = false;
  uint32_t modification_of_pic_nums_idc = 0;  // These three hold the last value read.
  uint32_t abs_diff_pic_num_minus1 = 0;
  uint32_t long_term_pic_num = 0;

  uint32_t luma_log2_weight_denom = 0;
  uint32_t chroma_log2_weight_denom = 0;

  bool no_output_of_prior_pics_flag = false;
  bool long_term_reference_flag = false;
  bool adaptive_ref_pic_marking_mode_flag = false;
  bool has_memory_management_operation_5 = false;

  uint32_t cabac_init_idc = 0;
  int32_t slice_qp_delta = 0;
  bool sp_for_switch_flag = false;
  int32_t slice_qs_delta = 0;
  uint32_t disable_deblocking_filter_idc = 0;
  int32_t slice_alpha_c0_offset_div2 = 0;
  int32_t slice_beta_offset_div2 = 0;

 private:
  // ITU-T H.264, Table 7-6, where each type has a second code.
  enum Type : uint32_t { kP, kB, kI, kSp, kSi, kTypeCount };
  bool HasType(Type type) const { return slice_type == type || slice_type == type + kTypeCount; }

  bool TakesType(uint8_t type) const override;

  bool ParsePayload(ByteView unit, const SpsMap& sps_map, const PpsMap& pps_map);
  bool ParseMvcHeader(SPL::BitstreamReader& bits);
  void ParsePictureIdentity(SPL::BitstreamReader& bits, const H264HdrSeqParSet& sps,
                            const H264HdrPictParSet& pps);
  void ParseReferenceCounts(SPL::BitstreamReader& bits, const H264HdrPictParSet& pps);
  void ParseCodingParameters(SPL::BitstreamReader& bits, const H264HdrPictParSet& pps);

  // These give false if the data ends inside a list.
  bool ParseListModifications(SPL::BitstreamReader& bits);
  bool ParseListModification(SPL::BitstreamReader& bits);
  bool ParseWeights(SPL::BitstreamReader& bits, const H264HdrSeqParSet& sps,
                    const H264HdrPictParSet& pps);
  bool ParseReferenceMarking(SPL::BitstreamReader& bits);
};

}  // namespace SPL_H264
