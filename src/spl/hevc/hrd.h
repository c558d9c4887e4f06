#pragma once

#include <cstdint>
#include <vector>

#include "spl/bitstream_reader.h"

namespace SPL_HEVC {

inline constexpr uint32_t kMaxCpbCount = 32;

// One entry of sub_layer_hrd_parameters (ITU-T H.265, E.2.3).
struct CpbParameters {
  uint32_t bit_rate_value_minus1 = 0;
  uint32_t cpb_size_value_minus1 = 0;
  uint32_t cpb_size_du_value_minus1 = 0;
  uint32_t bit_rate_du_value_minus1 = 0;
  bool cbr_flag = false;
};

// hrd_parameters (ITU-T H.265, E.2.2). A new record has the values of absent elements (E.3.2).
struct HrdParameters {
  struct SubLayer {
    bool fixed_pic_rate_general_flag = false;
    bool fixed_pic_rate_within_cvs_flag = false;
    uint32_t elemental_duration_in_tc_minus1 = 0;
    bool low_delay_hrd_flag = false;
    uint32_t cpb_cnt_minus1 = 0;
    std::vector<CpbParameters> nal_cpbs;
    std::vector<CpbParameters> vcl_cpbs;
  };

  // CpbDpbDelaysPresentFlag.
  bool HasDelays() const {
    return nal_hrd_parameters_present_flag || vcl_hrd_parameters_present_flag;
  }

  bool nal_hrd_parameters_present_flag = false;
  bool vcl_hrd_parameters_present_flag = false;
  bool sub_pic_hrd_params_present_flag = false;
  uint8_t tick_divisor_minus2 = 0;
  uint8_t du_cpb_removal_delay_increment_length_minus1 = 0;
  bool sub_pic_cpb_params_in_pic_timing_sei_flag = false;
  uint8_t dpb_output_delay_du_length_minus1 = 0;
  uint8_t bit_rate_scale = 0;
  uint8_t cpb_size_scale = 0;
  uint8_t cpb_size_du_scale = 0;
  uint8_t initial_cpb_removal_delay_length_minus1 = 23;
  uint8_t au_cpb_removal_delay_length_minus1 = 23;
  uint8_t dpb_output_delay_length_minus1 = 23;
  std::vector<SubLayer> sub_layers;
};

inline void ResetHRD(HrdParameters& hrd) { hrd = {}; }

// False if the data ends, or if a sub-layer has more than kMaxCpbCount entries.
bool ParseHRD(SPL::BitstreamReader& bits, bool common_inf_present_flag,
              uint8_t max_sub_layers_minus1, HrdParameters& hrd);

// Reads `count` entries, but no more than kMaxCpbCount.
std::vector<CpbParameters> ReadSubLayerHRD(SPL::BitstreamReader& bits, uint32_t count,
                                           bool sub_pic_hrd_params_present_flag);

}  // namespace SPL_HEVC
