#include "spl/hevc/slice.h"

#include <bit>

#include "spl/video_syntax.h"

namespace SPL_HEVC {

bool THEVCHdrSlice::ParseSliceHeader(SPL::BitstreamReader& bits, const SpsMap& sps_map,
                                     const PpsMap& pps_map) {
  if (!ParseFirstSliceFlag(bits)) return false;
  no_output_of_prior_pics_flag = nal_unit_type >= kBlaWLp && bits.ReadFlag();
  slice_pic_parameter_set_id = bits.ReadUE();
  const auto* pps = SPL::FindParameterSet(pps_map, slice_pic_parameter_set_id);
  const auto* sps = pps ? SPL::FindParameterSet(sps_map, pps->pps_seq_parameter_set_id) : nullptr;
  if (!sps) return Rejected(bits);

  ParseAddress(bits, *sps, *pps);
  if (!dependent_slice_segment_flag) ParseIndependentPart(bits, *sps, *pps);
  return Parsed(bits);
}

bool THEVCHdrSlice::ParseSliceHeaderBytes(ByteView unit, const SpsMap& sps_map,
                                          const PpsMap& pps_map) {
  SPL::BitstreamReader bits = Open(unit);
  return ParseSliceHeader(bits, sps_map, pps_map);
}

bool THEVCHdrSlice::ParseFirstSliceFlag(SPL::BitstreamReader& bits) {
  if (!ParseHeader(bits) || nal_unit_type > kReservedIrap22) return Rejected();
  first_slice_segment_in_pic_flag = bits.ReadFlag();
  return Parsed(bits);
}

void THEVCHdrSlice::ParseAddress(SPL::BitstreamReader& bits, const THEVCHdrSPS& sps,
                                 const THEVCHdrPPS& pps) {
  dependent_slice_segment_flag = false;
  slice_segment_address = 0;
  if (first_slice_segment_in_pic_flag) return;
  if (pps.dependent_slice_segments_enabled_flag) dependent_slice_segment_flag = bits.ReadFlag();
  slice_segment_address = bits.ReadBits(std::bit_width(sps.GetPicSizeInCtbs() - 1));
}

void THEVCHdrSlice::ParseIndependentPart(SPL::BitstreamReader& bits, const THEVCHdrSPS& sps,
                                         const THEVCHdrPPS& pps) {
  bits.SkipBits(pps.num_extra_slice_header_bits);
  slice_type = bits.ReadUE();
  pic_output_flag = pps.output_flag_present_flag && bits.ReadFlag();
  colour_plane_id = sps.separate_colour_plane_flag ? bits.ReadBits(2) : 0;
  slice_pic_order_cnt_lsb = IsIdr() ? 0 : bits.ReadBits(sps.GetPicOrderCntLsbBits());
}

}  // namespace SPL_HEVC
