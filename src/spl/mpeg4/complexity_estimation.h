#pragma once

#include <cstdint>

#include "spl/bitstream_reader.h"

namespace SPL_MPEG4 {

// define_vop_complexity_estimation_header (ISO/IEC 14496-2, 6.2.3).
class ComplexityEstimation {
 public:
  void Parse(SPL::BitstreamReader& bits);

  uint8_t estimation_method = 0;

  bool shape_complexity_estimation_disable = false;
  bool opaque = false;
  bool transparent = false;
  bool intra_cae = false;
  bool inter_cae = false;
  bool no_update = false;
  bool upsampling = false;

  bool texture_complexity_estimation_set_1_disable = false;
  bool intra_blocks = false;
  bool inter_blocks = false;
  bool inter4v_blocks = false;
  bool not_coded_blocks = false;

  bool texture_complexity_estimation_set_2_disable = false;
  bool dct_coefs = false;
  bool dct_lines = false;
  bool vlc_symbols = false;
  bool vlc_bits = false;

  bool motion_compensation_complexity_disable = false;
  bool apm = false;
  bool npm = false;
  bool interpolate_mc_q = false;
  bool forw_back_mc_q = false;
  bool halfpel2 = false;
  bool halfpel4 = false;

  bool version2_complexity_estimation_disable = false;
  bool sadct = false;
  bool quarterpel = false;
};

}  // namespace SPL_MPEG4
