#include "boxes/entries/hevc_configuration.h"

#include <algorithm>

#include "boxes/time_scale.h"
#include "spl/hevc/frame_duration.h"
#include "spl/time_units.h"

namespace {

using SPL_HEVC::THEVCHdrSPS;
using SPL_HEVC::THEVCHdrVPS;

constexpr std::array kArrayTypes = {SPL_HEVC::kVps, SPL_HEVC::kSps, SPL_HEVC::kPps};

void FillRecord(const THEVCHdrVPS& vps, const THEVCHdrSPS& sps,
                HEVCDecoderConfigurationRecord& record) {
  record.configuration_version = 1;
  record.general = vps.profile_tier_level;
  record.min_spatial_segmentation_idc =
      static_cast<uint16_t>(sps.vui.restriction.min_spatial_segmentation_idc);
  record.chroma_format = static_cast<uint8_t>(sps.chroma_format_idc);
  record.bit_depth_luma_minus8 = static_cast<uint8_t>(sps.bit_depth_luma_minus8);
  record.bit_depth_chroma_minus8 = static_cast<uint8_t>(sps.bit_depth_chroma_minus8);
  record.num_temporal_layers = sps.sps_max_sub_layers_minus1 + 1;
  record.temporal_id_nested = sps.sps_temporal_id_nesting_flag;
  // The lengths in the samples take the places of the start codes.
  record.length_size_minus_one = vps.start_code_length - 1;
  record.num_of_arrays = kArrayTypes.size();
}

uint32_t DeriveRate(const THEVCHdrVPS& vps, const THEVCHdrSPS& sps,
                    const MP4AtomSettings& settings) {
  const uint64_t duration = std::max<uint64_t>(SPL_HEVC::ComputeFrameDuration(vps, sps), 1);
  const double frame_rate = double{SPL::k27MHzTicksPerSecond} / static_cast<double>(duration);
  const auto choose = [&](uint32_t time_scale, uint32_t tick) {
    return ChooseTimeScale(settings, time_scale, tick, 1, frame_rate);
  };
  if (vps.vps_timing_info_present_flag) {
    return choose(vps.vps_time_scale, vps.vps_num_units_in_tick);
  }
  if (sps.vui.vui_timing_info_present_flag) {
    return choose(sps.vui.vui_time_scale, sps.vui.vui_num_units_in_tick);
  }
  return choose(30000, 1);
}

}  // namespace

Status CHEVCConfigurationAtom::ParseRecord(BoxReader& record) {
  HEVCRecordUnits units;
  RETURN_IF_FAILED(record_.Parse(record, units));
  decoder_specific_info_ = units.ConvertParameterSets();
  DeriveDisplayInfo();
  return Status::kOk;
}

void CHEVCConfigurationAtom::DeriveDisplayInfo() {
  configuration_ = {.profile = record_.general.general_profile_idc,
                    .level = record_.general.general_level_idc,
                    .length_size_minus_one = record_.length_size_minus_one};
  if (record_.stored_units.sps.empty()) return;
  const THEVCHdrSPS& sps = record_.stored_units.sps.begin()->second.header;
  SetPicture(sps.GetDisplayRectangle(), sps.vui);
}

Status CHEVCConfigurationAtom::BuildFromStream(FourCC /*codec*/, ByteView data) {
  record_ = {};
  record_.StoreUnits(data);
  const SPL_HEVC::StoredUnits& units = record_.stored_units;
  if (units.vps.empty() || units.sps.empty() || units.pps.empty()) return Status::kMissing;
  const THEVCHdrVPS& vps = units.vps.begin()->second.header;
  const THEVCHdrSPS& sps = units.sps.begin()->second.header;

  FillRecord(vps, sps, record_);
  Bytes bytes = record_.WriteFields();
  for (const uint8_t type : kArrayTypes) {
    const auto array = BuildHEVCNalUnitArray(data, type, GetSettings().hevc_arrays_complete);
    if (!array) return Status::kMalformed;
    bytes.insert(bytes.end(), array->begin(), array->end());
  }
  SetBuiltRecord(std::move(bytes));
  DeriveDisplayInfo();
  configuration_.rate = DeriveRate(vps, sps, GetSettings());
  return Status::kOk;
}
