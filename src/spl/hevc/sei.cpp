#include "spl/hevc/sei.h"

#include <algorithm>
#include <array>
#include <utility>

#include "spl/saturate.h"

namespace SPL_HEVC {
namespace {

constexpr uint32_t kTrailingBits = 0x80;
constexpr std::array<uint8_t, 16> kRecognisedUuid = {
    0x68, 0x55, 0x98, 0x4E, 0x49, 0x9C, 0x45, 0xC5, 0x8E, 0x5B, 0xF2, 0x7B, 0xD1, 0xD4, 0xAC, 0xE6};

// payloadType or payloadSize.
uint32_t ReadByteSum(SPL::BitstreamReader& bits) {
  uint32_t sum = 0;
  uint32_t byte = 0;
  do {
    byte = bits.ReadBits(8);
    sum = SaturatingAdd(sum, byte);
  } while (byte == 0xFF);
  return sum;
}

bool HasRecognisedUuid(ByteView payload) {
  return payload.size() >= kRecognisedUuid.size() &&
         std::ranges::equal(payload.first(kRecognisedUuid.size()), kRecognisedUuid);
}

std::vector<BufferingPeriod::InitialRemoval> ReadInitialRemovals(SPL::BitstreamReader& bits,
                                                                 size_t count, uint32_t width,
                                                                 bool has_alternatives) {
  std::vector<BufferingPeriod::InitialRemoval> removals(count);
  for (auto& removal : removals) {
    removal.initial_cpb_removal_delay = bits.ReadBits(width);
    removal.initial_cpb_removal_offset = bits.ReadBits(width);
    if (!has_alternatives) continue;
    removal.initial_alt_cpb_removal_delay = bits.ReadBits(width);
    removal.initial_alt_cpb_removal_offset = bits.ReadBits(width);
  }
  return removals;
}

void ParseBufferingDelays(SPL::BitstreamReader& bits, const HrdParameters& hrd,
                          BufferingPeriod& period) {
  const uint32_t removal_width = hrd.au_cpb_removal_delay_length_minus1 + 1;
  period.irap_cpb_params_present_flag = !hrd.sub_pic_hrd_params_present_flag && bits.ReadFlag();
  if (period.irap_cpb_params_present_flag) {
    period.cpb_delay_offset = bits.ReadBits(removal_width);
    period.dpb_delay_offset = bits.ReadBits(hrd.dpb_output_delay_length_minus1 + 1);
  }
  period.concatenation_flag = bits.ReadFlag();
  period.au_cpb_removal_delay_delta_minus1 = bits.ReadBits(removal_width);
  if (hrd.sub_layers.empty()) return;

  const auto& layer = hrd.sub_layers.front();
  const uint32_t width = hrd.initial_cpb_removal_delay_length_minus1 + 1;
  const bool has_alternatives =
      hrd.sub_pic_hrd_params_present_flag || period.irap_cpb_params_present_flag;
  period.nal_cpbs = ReadInitialRemovals(bits, layer.nal_cpbs.size(), width, has_alternatives);
  period.vcl_cpbs = ReadInitialRemovals(bits, layer.vcl_cpbs.size(), width, has_alternatives);
}

void ParseDecodingUnits(SPL::BitstreamReader& bits, const HrdParameters& hrd,
                        PictureTiming& timing) {
  const uint32_t width = hrd.du_cpb_removal_delay_increment_length_minus1 + 1;
  timing.num_decoding_units_minus1 = bits.ReadUE();
  timing.du_common_cpb_removal_delay_flag = bits.ReadFlag();
  if (timing.du_common_cpb_removal_delay_flag) {
    timing.du_common_cpb_removal_delay_increment_minus1 = bits.ReadBits(width);
  }
  for (uint64_t i = 0; i <= timing.num_decoding_units_minus1 && !bits.IsOverrun(); ++i) {
    timing.num_nalus_in_du_minus1.push_back(bits.ReadUE());
    if (!timing.du_common_cpb_removal_delay_flag && i < timing.num_decoding_units_minus1) {
      timing.du_cpb_removal_delay_increment_minus1.push_back(bits.ReadBits(width));
    }
  }
}

void ParsePictureDelays(SPL::BitstreamReader& bits, const HrdParameters& hrd,
                        PictureTiming& timing) {
  timing.au_cpb_removal_delay_minus1 = bits.ReadBits(hrd.au_cpb_removal_delay_length_minus1 + 1);
  timing.pic_dpb_output_delay = bits.ReadBits(hrd.dpb_output_delay_length_minus1 + 1);
  if (!hrd.sub_pic_hrd_params_present_flag) return;
  timing.pic_dpb_output_du_delay = bits.ReadBits(hrd.dpb_output_delay_du_length_minus1 + 1);
  if (hrd.sub_pic_cpb_params_in_pic_timing_sei_flag) ParseDecodingUnits(bits, hrd, timing);
}

}  // namespace

void THEVCHdrSEI::Reset() {
  THEVCHdrNU::Reset();
  payload_types.clear();
  last_payload_size = 0;
}

bool THEVCHdrSEI::ParseMessages(ByteView unit, const SpsMap& sps_map) {
  SPL::BitstreamReader bits = Open(unit);
  if (!ParseHeader(bits)) return false;
  while (IsSei() && bits.PeekBits(8) != kTrailingBits) {
    const uint32_t type = ReadByteSum(bits);
    last_payload_size = ReadByteSum(bits);
    if (last_payload_size == 0) break;
    if (last_payload_size > static_cast<uint32_t>(bits.GetBitsLeft() / 8)) return Truncated();

    // Taken out first, so that no count in a message can make its reader run through the others.
    Bytes payload(last_payload_size);
    for (uint8_t& byte : payload) byte = bits.ReadBits(8);
    if (bits.IsOverrun()) return Truncated();
    ParsePayload(type, payload, sps_map);
  }
  return Parsed(bits);
}

void THEVCHdrSEI::ParsePayload(uint32_t type, ByteView payload, const SpsMap& sps_map) {
  if (type == kBufferingPeriod && !ParseBufferingPeriod(payload, sps_map)) return;
  if (type == kPictureTiming && !ParsePictureTiming(payload, sps_map)) return;
  if (type == kUserDataUnregistered && HasRecognisedUuid(payload)) type = kRecognisedUserData;
  payload_types.push_back(type);
}

bool THEVCHdrSEI::ParseBufferingPeriod(ByteView payload, const SpsMap& sps_map) {
  SPL::BitstreamReader bits(payload);
  BufferingPeriod period{.bp_seq_parameter_set_id = bits.ReadUE()};
  const auto* sps = SPL::FindParameterSet(sps_map, period.bp_seq_parameter_set_id);
  if (!sps) return false;
  ParseBufferingDelays(bits, sps->vui.hrd, period);
  if (bits.IsOverrun()) return false;
  buffering_period = std::make_shared<BufferingPeriod>(std::move(period));
  return true;
}

bool THEVCHdrSEI::ParsePictureTiming(ByteView payload, const SpsMap& sps_map) {
  const uint32_t sps_id = buffering_period ? buffering_period->bp_seq_parameter_set_id : 0;
  const auto* sps = SPL::FindParameterSet(sps_map, sps_id);
  if (!sps) return false;
  SPL::BitstreamReader bits(payload);
  PictureTiming timing;
  if (sps->vui.frame_field_info_present_flag) {
    timing.pic_struct = bits.ReadBits(4);
    timing.source_scan_type = bits.ReadBits(2);
    timing.duplicate_flag = bits.ReadFlag();
  }
  if (sps->vui.hrd.HasDelays()) ParsePictureDelays(bits, sps->vui.hrd, timing);
  if (bits.IsOverrun()) return false;
  picture_timing = std::make_shared<PictureTiming>(std::move(timing));
  return true;
}

}  // namespace SPL_HEVC
