#pragma once

#include <cstdint>

#include "spl/hevc/nal_unit.h"
#include "spl/hevc/picture_parameter_set.h"
#include "spl/hevc/sequence_parameter_set.h"

namespace SPL_HEVC {

// A slice segment header (ITU-T H.265, 7.3.6.1), as far as the picture order count.
class THEVCHdrSlice : public THEVCHdrNU {
 public:
  enum Type : uint32_t { kB, kP, kI };

  bool ParseSliceHeader(SPL::BitstreamReader& bits, const SpsMap& sps_map, const PpsMap& pps_map);
  bool ParseSliceHeaderBytes(ByteView unit, const SpsMap& sps_map, const PpsMap& pps_map);

  // Reads no further than first_slice_segment_in_pic_flag, and so needs no parameter sets.
  bool ParseFirstSliceFlag(SPL::BitstreamReader& bits);

  bool first_slice_segment_in_pic_flag = false;
  bool no_output_of_prior_pics_flag = false;
  uint32_t slice_pic_parameter_set_id = 0;
  bool dependent_slice_segment_flag = false;
  uint32_t slice_segment_address = 0;

  // A dependent slice segment keeps these from the segment that was parsed before it.
  uint32_t slice_type = kI;
  bool pic_output_flag = false;
  uint8_t colour_plane_id = 0;
  uint32_t slice_pic_order_cnt_lsb = 0;

 private:
  void ParseAddress(SPL::BitstreamReader& bits, const THEVCHdrSPS& sps, const THEVCHdrPPS& pps);
  void ParseIndependentPart(SPL::BitstreamReader& bits, const THEVCHdrSPS& sps,
                            const THEVCHdrPPS& pps);
};

}  // namespace SPL_HEVC
