#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "spl/mpeg4/es_descriptor.h"

namespace SPL_MPEG4 {

// What the two kinds of object descriptor share: an ID and the streams of the object.
class ObjectDescriptorBase : public Descriptor, public MPEG4DescriptorParser {
 public:
  void AddES(const MPEG4DescriptorES& stream) { streams.push_back(stream); }
  void OnES(const MPEG4DescriptorES& stream) override { AddES(stream); }
  MPEG4DescriptorES* FindES(uint16_t es_id);  // The first with that ID, or null.

  uint16_t object_descriptor_id = 0;
  bool url_flag = false;
  std::vector<MPEG4DescriptorES> streams;
};

// The streams that make up one object (ISO/IEC 14496-1, 7.2.6.3).
class MPEG4DescriptorOD : public ObjectDescriptorBase {
 public:
  void Reset() { *this = {}; }
  std::optional<size_t> Parse(ByteView data);
  bool Write(SPL::BitstreamWriter& writer) const;

  // Each stream of `other` replaces the one with its ID, or is added.
  void MergeES(const MPEG4DescriptorOD& other);
};

// An initial object descriptor (ISO/IEC 14496-1, 7.2.6.4) behind the labels that a transport
// stream gives it (ISO/IEC 13818-1, 2.6.40).
class MPEG4DescriptorIOD : public ObjectDescriptorBase {
 public:
  void Reset() { *this = {}; }
  void Clear() { streams.clear(); }
  std::optional<size_t> Parse(ByteView data);
  bool Write(SPL::BitstreamWriter& writer) const;

  uint8_t scope_of_iod_label = 0;
  uint8_t iod_label = 0;
  bool include_inline_profile_level_flag = false;
  uint8_t od_profile_level_indication = 0;
  uint8_t scene_profile_level_indication = 0;
  uint8_t audio_profile_level_indication = 0;
  uint8_t visual_profile_level_indication = 0;
  uint8_t graphics_profile_level_indication = 0;

 private:
  void WriteInitialObject(SPL::BitstreamWriter& writer) const;
};

}  // namespace SPL_MPEG4
