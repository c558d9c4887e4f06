#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "boxes/field_atom.h"

// The child boxes that a box owns, in the order in which they were read or added.
class CMP4BaseContainerAtom {
 public:
  using Children = std::vector<std::unique_ptr<CMP4BaseAtom>>;

  const Children& GetChildren() const { return children_; }
  Children::const_iterator FindChildPosition(FourCC type) const;

  // The first child of `type`; null if there is none or it is not a Box.
  template <class Box = CMP4BaseAtom>
  Box* FindChild(FourCC type) const {
    const auto position = FindChildPosition(type);
    return position == children_.end() ? nullptr : dynamic_cast<Box*>(position->get());
  }

  template <class Box>
  Box& AddChild(std::unique_ptr<Box> child) {
    Box& added = *child;
    if (children_.empty()) children_.reserve(kUsualChildCount);
    children_.push_back(std::move(child));
    return added;
  }
  // Puts `child` behind the first child of `type`, or at the end if there is none.
  Status InsertChildAfter(std::unique_ptr<CMP4BaseAtom> child, FourCC type);
  // Gives `child` up, which destroys it unless the caller keeps the result.
  std::unique_ptr<CMP4BaseAtom> RemoveChild(const CMP4BaseAtom* child);

 protected:
  CMP4BaseContainerAtom() = default;
  ~CMP4BaseContainerAtom() = default;

  void WriteChildren(BoxWriter& out) const;

 private:
  // Enough for a fragment's containers, of which a long file has thousands.
  static constexpr size_t kUsualChildCount = 4;

  Children children_;
};

// A box of nothing but other boxes, each made by CreateChild from its type.
class CMP4ContainerAtom : public CMP4FieldAtom, public CMP4BaseContainerAtom {
 public:
  Status Read(CMP4BaseStream& stream) override;
  Status Init() override;  // Makes the default children.

  // Makes a child with MakeChild, or answers kNotSupported to have it skipped.
  virtual Status CreateChild(FourCC type) = 0;

  void AddPendingChildType(FourCC type) { pending_types_.push_back(type); }
  Status CreatePendingChildren();

 protected:
  explicit CMP4ContainerAtom(FourCC type) : CMP4FieldAtom(type) {}

  virtual void AddDefaultChildTypes() {}
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override { WriteChildren(out); }

  // While a child is being read, its header and the stream behind that header; otherwise null.
  const CMP4BaseAtom* GetPendingHeader() const { return pending_header_; }
  CMP4BaseStream* GetPendingStream() const { return pending_stream_; }

  // Reads `child` from the pending header or, without one, initialises it for writing.
  Status FillChild(CMP4BaseAtom& child);

  // Makes a child, fills it and, unless that failed, keeps it. It replaces the `remembered` one.
  template <class Box>
  Status MakeChild(Box*& remembered) {
    RemoveChild(std::exchange(remembered, nullptr));
    auto child = std::make_unique<Box>();
    const Status status = FillChild(*child);
    if (!Failed(status)) remembered = &AddChild(std::move(child));
    return status;
  }
  // The same for a child of which there may be many.
  template <class Box>
  Status MakeChild() {
    Box* child = nullptr;
    return MakeChild(child);
  }
  // The same, and adds the child to a list of its kind.
  template <class Box>
  Status MakeChild(std::vector<Box*>& list) {
    Box* child = nullptr;
    const Status status = MakeChild(child);
    if (child) list.push_back(child);
    return status;
  }

 private:
  const CMP4BaseAtom* pending_header_ = nullptr;
  CMP4BaseStream* pending_stream_ = nullptr;
  std::vector<FourCC> pending_types_;
};
