/*
 * Reads the H.265 HRD parameters: an optional common part, then one record for each sub-layer with
 * its NAL and VCL lists of CPB entries. The flags of the common part decide what is read later, so
 * it has to come first. If it is not in the stream, the flags already in the record are used. A
 * failure stops the parse and leaves the record partly filled.
 */
#include "spl/hevc/hrd.h"

#include <algorithm>

#include "spl/hevc/profile_tier_level.h"

namespace SPL_HEVC {
namespace {

void ParseCommonInformation(SPL::BitstreamReader& bits, HrdParameters& hrd) {
  hrd.nal_hrd_parameters_present_flag = bits.ReadFlag();
  hrd.vcl_hrd_parameters_present_flag = bits.ReadFlag();
  // With neither kind of HRD the stream has nothing more here, and the lengths keep their defaults
  // of 23.
  if (!hrd.HasDelays()) return;
  hrd.sub_pic_hrd_params_present_flag = bits.ReadFlag();
  if (hrd.sub_pic_hrd_params_present_flag) {
    hrd.tick_divisor_minus2 = bits.ReadBits(8);
    hrd.du_cpb_removal_delay_increment_length_minus1 = bits.ReadBits(5);
    hrd.sub_pic_cpb_params_in_pic_timing_sei_flag = bits.ReadFlag();
    hrd.dpb_output_delay_du_length_minus1 = bits.ReadBits(5);
  }
  hrd.bit_rate_scale = bits.ReadBits(4);
  hrd.cpb_size_scale = bits.ReadBits(4);
  if (hrd.sub_pic_hrd_params_present_flag) hrd.cpb_size_du_scale = bits.ReadBits(4);
  hrd.initial_cpb_removal_delay_length_minus1 = bits.ReadBits(5);
  hrd.au_cpb_removal_delay_length_minus1 = bits.ReadBits(5);
  hrd.dpb_output_delay_length_minus1 = bits.ReadBits(5);
}

bool ParseSubLayer(SPL::BitstreamReader& bits, const HrdParameters& hrd,
                   HrdParameters::SubLayer& layer) {
  layer.fixed_pic_rate_general_flag = bits.ReadFlag();
  // The second flag is in the stream only if the first is 0, and otherwise counts as 1. The short
  // circuit keeps the reader from taking a bit that belongs to the next element.
  layer.fixed_pic_rate_within_cvs_flag = layer.fixed_pic_rate_general_flag || bits.ReadFlag();
  if (layer.fixed_pic_rate_within_cvs_flag) {
    layer.elemental_duration_in_tc_minus1 = bits.ReadUE();
  } else {
    layer.low_delay_hrd_flag = bits.ReadFlag();
  }
  // A low-delay sub-layer sends no count. It stays 0, which means one entry in each list.
  if (!layer.low_delay_hrd_flag) layer.cpb_cnt_minus1 = bits.ReadUE();
  // Must come before the + 1 below, which would wrap to 0 for the largest value.
  if (layer.cpb_cnt_minus1 >= kMaxCpbCount) return false;

  const auto read_cpbs = [&] {
    return ReadSubLayerHRD(bits, layer.cpb_cnt_minus1 + 1, hrd.sub_pic_hrd_params_present_flag);
  };
  if (hrd.nal_hrd_parameters_present_flag) layer.nal_cpbs = read_cpbs();
  if (hrd.vcl_hrd_parameters_present_flag) layer.vcl_cpbs = read_cpbs();
  // One check at the end is enough, as the lists are limited to kMaxCpbCount entries even if the
  // data has run out.
  return !bits.IsOverrun();
}

}  // namespace

bool ParseHRD(SPL::BitstreamReader& bits, bool common_inf_present_flag,
              uint8_t max_sub_layers_minus1, HrdParameters& hrd) {
  if (common_inf_present_flag) ParseCommonInformation(bits, hrd);
  // Discards old sub-layers, since ParseSubLayer relies on defaults for what it does not read. The
  // sum is an int, so 255 gives 256 before the limit applies and does not wrap.
  hrd.sub_layers.assign(std::min<size_t>(max_sub_layers_minus1 + 1, kMaxSubLayers), {});
  for (auto& layer : hrd.sub_layers) {
    if (!ParseSubLayer(bits, hrd, layer)) return false;
  }
  return true;
}

std::vector<CpbParameters> ReadSubLayerHRD(SPL::BitstreamReader& bits, uint32_t count,
                                           bool sub_pic_hrd_params_present_flag) {
  std::vector<CpbParameters> cpbs(std::min(count, kMaxCpbCount));
  for (CpbParameters& cpb : cpbs) {
    cpb.bit_rate_value_minus1 = bits.ReadUE();
    cpb.cpb_size_value_minus1 = bits.ReadUE();
    if (sub_pic_hrd_params_present_flag) {
      cpb.cpb_size_du_value_minus1 = bits.ReadUE();
      cpb.bit_rate_du_value_minus1 = bits.ReadUE();
    }
    cpb.cbr_flag = bits.ReadFlag();
  }
  return cpbs;
}

}  // namespace SPL_HEVC
