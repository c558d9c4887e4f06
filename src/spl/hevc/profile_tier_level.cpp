#include "spl/hevc/profile_tier_level.h"

#include <array>

namespace SPL_HEVC {
namespace {

constexpr uint32_t kFirstFlag = 0x8000'0000;
constexpr uint32_t kFlagsAbove3 = 0x0FFF'FFFF;

bool ParseProfile(SPL::BitstreamReader& bits, ProfileTierLevel& record) {
  record.general_profile_space = bits.ReadBits(2);
  record.general_tier_flag = bits.ReadFlag();
  record.general_profile_idc = bits.ReadBits(5);
  if (record.general_profile_space != 0) return false;

  const uint32_t flags = bits.ReadBits(32);
  record.general_profile_compatibility_flags = flags;
  if ((flags & kFlagsAbove3) != 0 || (flags & kFirstFlag >> record.general_profile_idc) == 0) {
    return false;
  }
  record.general_progressive_source_flag = bits.ReadFlag();
  record.general_interlaced_source_flag = bits.ReadFlag();
  record.general_non_packed_constraint_flag = bits.ReadFlag();
  record.general_frame_only_constraint_flag = bits.ReadFlag();
  bits.SkipBits(44);
  return true;
}

bool SkipSubLayers(SPL::BitstreamReader& bits, uint8_t count) {
  struct Presence {
    bool profile = false;
    bool level = false;
  };
  // The flags always take eight places; those of no sub-layer are reserved.
  std::array<Presence, 8> places;
  for (Presence& place : places) place = {bits.ReadFlag(), bits.ReadFlag()};
  for (size_t i = 0; i < count && i < places.size(); ++i) {
    ProfileTierLevel sub_layer;
    if (places[i].profile && !ParseProfile(bits, sub_layer)) return false;
    if (places[i].level) bits.SkipBits(8);
  }
  return true;
}

}  // namespace

bool ParseProfileTierLevel(SPL::BitstreamReader& bits, uint8_t max_sub_layers_minus1,
                           ProfileTierLevel& record) {
  if (!ParseProfile(bits, record)) return false;
  record.general_level_idc = bits.ReadBits(8);
  if (max_sub_layers_minus1 > 0 && !SkipSubLayers(bits, max_sub_layers_minus1)) return false;
  return !bits.IsOverrun();
}

}  // namespace SPL_HEVC
