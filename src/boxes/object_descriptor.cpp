#include "boxes/object_descriptor.h"

#include "boxes/entries/es_descriptor.h"

namespace {

constexpr uint8_t kInitialObjectDescriptorTag = 0x10;
constexpr uint8_t kEsIdIncTag = 0x0E;
// ObjectDescriptorID 1, no URL, no inline profiles, and the reserved bits.
constexpr uint16_t kIdAndFlags = 0x004F;
constexpr uint32_t kFixedLength = 7;
constexpr uint32_t kEsIdIncLength = 6;

constexpr int kMaxLengthBytes = 4;
constexpr int kLengthBitsPerByte = 7;
constexpr uint8_t kLengthBits = 0x7F;
constexpr uint8_t kLengthGoesOn = 0x80;

void WriteDescriptorLength(BoxWriter& out, size_t length) {
  for (int group = kMaxLengthBytes - 1; group > 0; --group) {
    const size_t upper_bits = length >> kLengthBitsPerByte * group;
    if (upper_bits != 0) out(static_cast<uint8_t>(upper_bits | kLengthGoesOn));
  }
  out(static_cast<uint8_t>(length & kLengthBits));
}

}  // namespace

uint32_t CMP4ObjectDescriptorAtom::ReadDescriptorLength(BoxReader& in) {
  return CMP4ESDAtom::ReadDescriptorLength(in);
}

void CMP4ObjectDescriptorAtom::ReadFields(BoxReader& in) {
  in.Skip(sizeof kInitialObjectDescriptorTag);
  ReadDescriptorLength(in);
  in.Skip(sizeof kIdAndFlags + sizeof levels_.object_descriptor + sizeof levels_.scene);
  in(levels_.audio, levels_.visual);
}

void CMP4ObjectDescriptorAtom::WriteFields(BoxWriter& out) {
  out(kInitialObjectDescriptorTag);
  WriteDescriptorLength(out, kFixedLength + kEsIdIncLength * track_ids_.size());
  out(kIdAndFlags, levels_.object_descriptor, levels_.scene, levels_.audio, levels_.visual,
      levels_.graphics);
  for (const uint32_t track_id : track_ids_) out(kEsIdIncTag, uint8_t{sizeof track_id}, track_id);
}
