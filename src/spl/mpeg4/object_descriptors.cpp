#include "spl/mpeg4/object_descriptors.h"

#include <algorithm>

namespace SPL_MPEG4 {
namespace {

constexpr size_t kInitialObjectOffset = 4;  // After the tag, the length and the two labels.

}  // namespace

MPEG4DescriptorES* ObjectDescriptorBase::FindES(uint16_t es_id) {
  const auto found = std::ranges::find(streams, es_id, &MPEG4DescriptorES::es_id);
  return found == streams.end() ? nullptr : &*found;
}

std::optional<size_t> MPEG4DescriptorOD::Parse(ByteView data) {
  if (!HasTag(data, Tag::kObject)) return std::nullopt;
  Reset();
  const ByteView body = GetBody(data);
  SPL::BitstreamReader bits(body);
  object_descriptor_id = bits.ReadBits(10);
  url_flag = bits.ReadFlag();
  bits.SkipBits(5);  // reserved
  ParseDescriptors(EndFields(body, bits));
  return GetStatedSize(data);
}

bool MPEG4DescriptorOD::Write(SPL::BitstreamWriter& writer) const {
  return WriteTagged(writer, Tag::kObject, [&] {
    writer.PutBits(object_descriptor_id, 10);
    writer.PutBits(url_flag, 1);
    writer.PutBits(0b11111, 5);  // reserved
    for (const MPEG4DescriptorES& stream : streams) stream.Write(writer);
  });
}

void MPEG4DescriptorOD::MergeES(const MPEG4DescriptorOD& other) {
  for (const MPEG4DescriptorES& stream : other.streams) {
    if (MPEG4DescriptorES* same = FindES(stream.es_id)) {
      *same = stream;
    } else {
      AddES(stream);
    }
  }
}

std::optional<size_t> MPEG4DescriptorIOD::Parse(ByteView data) {
  if (!HasTag(data, Tag::kIod, kInitialObjectOffset) ||
      !HasTag(data.subspan(kInitialObjectOffset), Tag::kInitialObject, 1)) {
    return std::nullopt;
  }
  Reset();
  const ByteView body = GetBody(data);
  SPL::BitstreamReader bits(body);
  scope_of_iod_label = bits.ReadBits(8);
  iod_label = bits.ReadBits(8);
  bits.SkipBits(8 * kHeaderSize);
  object_descriptor_id = bits.ReadBits(10);
  url_flag = bits.ReadFlag();
  include_inline_profile_level_flag = bits.ReadFlag();
  bits.SkipBits(4);  // reserved
  od_profile_level_indication = bits.ReadBits(8);
  scene_profile_level_indication = bits.ReadBits(8);
  audio_profile_level_indication = bits.ReadBits(8);
  visual_profile_level_indication = bits.ReadBits(8);
  graphics_profile_level_indication = bits.ReadBits(8);
  ParseDescriptors(EndFields(body, bits));
  return GetStatedSize(data);
}

bool MPEG4DescriptorIOD::Write(SPL::BitstreamWriter& writer) const {
  return WriteTagged(writer, Tag::kIod, [&] {
    writer.PutByte(scope_of_iod_label);
    writer.PutByte(iod_label);
    WriteTagged(writer, Tag::kInitialObject, [&] { WriteInitialObject(writer); });
  });
}

void MPEG4DescriptorIOD::WriteInitialObject(SPL::BitstreamWriter& writer) const {
  writer.PutBits(object_descriptor_id, 10);
  writer.PutBits(url_flag, 1);
  writer.PutBits(include_inline_profile_level_flag, 1);
  writer.PutBits(0b1111, 4);  // reserved
  writer.PutByte(od_profile_level_indication);
  writer.PutByte(scene_profile_level_indication);
  writer.PutByte(audio_profile_level_indication);
  writer.PutByte(visual_profile_level_indication);
  writer.PutByte(graphics_profile_level_indication);
  for (const MPEG4DescriptorES& stream : streams) stream.Write(writer);
}

}  // namespace SPL_MPEG4
