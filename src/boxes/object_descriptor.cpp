#include "boxes/object_descriptor.h"

namespace {

constexpr uint8_t kInitialObjectDescriptorTag = 0x10;
constexpr uint8_t kEsIdIncTag = 0x0E;
// ObjectDescriptorID 1, no URL, no inline profiles, and the reserved bits.
constexpr uint16_t kIdAndFlags = 0x004F;
constexpr uint32_t kFixedLength = 7;
constexpr uint32_t kEsIdIncLength = 6;

}  // namespace

void CMP4ObjectDescriptorAtom::ReadFields(BoxReader& in) {
  in.Skip(sizeof kInitialObjectDescriptorTag);
  ReadDescriptorLength(in);
  in.Skip(sizeof kIdAndFlags + sizeof levels_.object_descriptor + sizeof levels_.scene);
  in(levels_.audio, levels_.visual);
}

void CMP4ObjectDescriptorAtom::WriteFields(BoxWriter& out) {
  out(kInitialObjectDescriptorTag);
  WriteExpandableLength(out,
                        kFixedLength + kEsIdIncLength * static_cast<uint32_t>(track_ids_.size()));
  out(kIdAndFlags, levels_.object_descriptor, levels_.scene, levels_.audio, levels_.visual,
      levels_.graphics);
  for (const uint32_t track_id : track_ids_) out(kEsIdIncTag, uint8_t{sizeof track_id}, track_id);
}
