/*
 * Keeps the children of a box in an ordered list and fills that list from a stream or from default
 * types. Both ways run through the subclass's CreateChild: ReadFields sets a pending header and
 * stream around each call, while Init leaves both null. FillChild tells the two cases apart by
 * that header.
 */
#include "boxes/container_atom.h"

#include <algorithm>
#include <iterator>
#include <utility>

CMP4BaseContainerAtom::Children::const_iterator CMP4BaseContainerAtom::FindChildPosition(
    FourCC type) const {
  return std::ranges::find(children_, type, &CMP4BaseAtom::GetType);
}

Status CMP4BaseContainerAtom::InsertChildAfter(std::unique_ptr<CMP4BaseAtom> child, FourCC type) {
  if (!child) return Status::kInvalidArgument;
  auto position = FindChildPosition(type);
  if (position != children_.end()) ++position;
  children_.insert(position, std::move(child));
  return Status::kOk;
}

std::unique_ptr<CMP4BaseAtom> CMP4BaseContainerAtom::RemoveChild(const CMP4BaseAtom* child) {
  if (!child) return nullptr;
  // From the back, so that a file that replaces a child over and over is still read in linear time.
  const auto found = std::find_if(children_.rbegin(), children_.rend(),
                                  [child](const auto& owned) { return owned.get() == child; });
  if (found == children_.rend()) return nullptr;
  std::unique_ptr<CMP4BaseAtom> removed = std::move(*found);
  // A reverse iterator's base() is one place behind its element, so the base of the next one is
  // the forward iterator to the found child. Its slot is already null, as `removed` owns the box.
  children_.erase(std::next(found).base());
  return removed;
}

void CMP4BaseContainerAtom::WriteChildren(BoxWriter& out) const {
  for (const auto& child : children_) out.Child(*child);
}

Status CMP4ContainerAtom::Read(CMP4BaseStream& stream) {
  return IsUndersized() ? Status::kOk : CMP4FieldAtom::Read(stream);
}

void CMP4ContainerAtom::ReadFields(BoxReader& in) {
  pending_stream_ = &in.GetStream();
  while (in.HasChild()) {
    in.Child([this](const CMP4BaseAtom& header) {
      pending_header_ = &header;
      return CreateChild(header.GetType());
    });
  }
  pending_header_ = nullptr;
  pending_stream_ = nullptr;
}

Status CMP4ContainerAtom::Init() {
  AddDefaultChildTypes();
  return CreatePendingChildren();
}

Status CMP4ContainerAtom::CreatePendingChildren() {
  // The exchange empties the list first, so a second call makes nothing twice, and types added
  // meanwhile wait for the next call.
  for (const FourCC type : std::exchange(pending_types_, {})) RETURN_IF_FAILED(CreateChild(type));
  return Status::kOk;
}

Status CMP4ContainerAtom::FillChild(CMP4BaseAtom& child) {
  return pending_header_ ? child.ReadBody(*pending_header_, *pending_stream_) : child.Init();
}
