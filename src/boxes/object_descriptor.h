#pragma once

#include <vector>

#include "boxes/descriptor_length.h"
#include "boxes/field_atom.h"

// "iods" (ISO/IEC 14496-14, 5.1): the initial object descriptor. Reading keeps only the audio and
// visual indications.
class CMP4ObjectDescriptorAtom final : public CMP4FullAtom {
 public:
  static constexpr uint8_t kNoCapabilityRequired = 0xFF;

  struct ProfileLevels {
    uint8_t object_descriptor = kNoCapabilityRequired;
    uint8_t scene = kNoCapabilityRequired;
    uint8_t audio = kNoCapabilityRequired;
    uint8_t visual = kNoCapabilityRequired;
    uint8_t graphics = kNoCapabilityRequired;
  };

  CMP4ObjectDescriptorAtom() : CMP4FullAtom("iods"_4cc) {}

  const ProfileLevels& GetProfileLevels() const { return levels_; }
  void SetProfileLevels(const ProfileLevels& levels) { levels_ = levels; }
  const std::vector<uint32_t>& GetTrackIds() const { return track_ids_; }
  void AddTrackId(uint32_t track_id) { track_ids_.push_back(track_id); }
  void RemoveTrackId(uint32_t track_id) { std::erase(track_ids_, track_id); }

  static uint32_t ReadDescriptorLength(BoxReader& in) { return ReadExpandableLength(in); }

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;

  ProfileLevels levels_;
  std::vector<uint32_t> track_ids_;
};
