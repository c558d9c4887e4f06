#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "spl/hevc/nal_unit.h"
#include "spl/hevc/sequence_parameter_set.h"

namespace SPL_HEVC {

// buffering_period (ITU-T H.265, D.2.2).
struct BufferingPeriod {
  struct InitialRemoval {
    uint32_t initial_cpb_removal_delay = 0;
    uint32_t initial_cpb_removal_offset = 0;
    uint32_t initial_alt_cpb_removal_delay = 0;
    uint32_t initial_alt_cpb_removal_offset = 0;
  };

  uint32_t bp_seq_parameter_set_id = 0;
  bool irap_cpb_params_present_flag = false;
  uint32_t cpb_delay_offset = 0;
  uint32_t dpb_delay_offset = 0;
  bool concatenation_flag = false;
  uint32_t au_cpb_removal_delay_delta_minus1 = 0;
  std::vector<InitialRemoval> nal_cpbs;
  std::vector<InitialRemoval> vcl_cpbs;
};

// pic_timing (ITU-T H.265, D.2.3).
struct PictureTiming {
  uint8_t pic_struct = 0;
  uint8_t source_scan_type = 0;
  bool duplicate_flag = false;
  uint32_t au_cpb_removal_delay_minus1 = 0;
  uint32_t pic_dpb_output_delay = 0;
  uint32_t pic_dpb_output_du_delay = 0;
  uint32_t num_decoding_units_minus1 = 0;
  bool du_common_cpb_removal_delay_flag = false;
  uint32_t du_common_cpb_removal_delay_increment_minus1 = 0;
  std::vector<uint32_t> num_nalus_in_du_minus1;
  std::vector<uint32_t> du_cpb_removal_delay_increment_minus1;
};

// The messages of an SEI unit (ITU-T H.265, 7.3.5).
class THEVCHdrSEI : public THEVCHdrNU {
 public:
  enum PayloadType : uint32_t {
    kBufferingPeriod = 0,
    kPictureTiming = 1,
    kUserDataUnregistered = 5,
    kRecognisedUserData = 256,  // Not of the standard: user data with the one UUID that is known.
  };

  void Reset() override;

  // Always rejects: the messages cannot be read without the parameter sets.
  bool ParseBits(SPL::BitstreamReader& /*bits*/) override { return Rejected(); }

  // A timing message is dropped if its SPS is missing or its payload is too short.
  bool ParseMessages(ByteView unit, const SpsMap& sps_map);

  std::vector<uint32_t> payload_types;
  uint32_t last_payload_size = 0;

  // The last ones read, from this unit or an earlier one; null before the first. They are shared so
  // that the cost of a copy of this object is in proportion to its own unit.
  std::shared_ptr<const BufferingPeriod> buffering_period;
  std::shared_ptr<const PictureTiming> picture_timing;

 private:
  void ParsePayload(uint32_t type, ByteView payload, const SpsMap& sps_map);
  bool ParseBufferingPeriod(ByteView payload, const SpsMap& sps_map);
  bool ParsePictureTiming(ByteView payload, const SpsMap& sps_map);
};

}  // namespace SPL_HEVC
