#pragma once

#include <utility>
#include <vector>

#include "boxes/container_atom.h"

struct EditListEntry {
  uint64_t segment_duration = 0;  // In the movie's time scale.
  int64_t media_time = 0;         // In the media's time scale; -1 for an empty edit.
  uint16_t media_rate_integer = 1;
  uint16_t media_rate_fraction = 0;
};

// "elst" (ISO/IEC 14496-12, 8.6.6): the stretches of a track's media that the movie presents.
class CMP4EditListAtom final : public CMP4FullAtom {
 public:
  CMP4EditListAtom() : CMP4FullAtom("elst"_4cc) {}

  uint32_t GetEntryCount() const { return static_cast<uint32_t>(entries_.size()); }
  // Counts from 0; null past the end.
  const EditListEntry* GetEntry(uint32_t index) const {
    return index < entries_.size() ? &entries_[index] : nullptr;
  }
  // Switches to version 1 when it has to, and returns the new count.
  uint32_t AddEntry(const EditListEntry& entry) {
    if (!std::in_range<uint32_t>(entry.segment_duration) ||
        !std::in_range<int32_t>(entry.media_time)) {
      SetVersion(1);
    }
    entries_.push_back(entry);
    return GetEntryCount();
  }

 private:
  void Fields(BoxIo& io) override {
    const bool is_wide = GetVersion() != 0;
    io.CountedList(entries_, is_wide ? 20 : 12, [&](EditListEntry& entry) {
      io.Wide(is_wide, entry.segment_duration);
      if (is_wide) {
        io(entry.media_time);
      } else {
        auto media_time = static_cast<int32_t>(entry.media_time);
        io(media_time);
        entry.media_time = media_time;
      }
      io(entry.media_rate_integer, entry.media_rate_fraction);
    });
  }

  std::vector<EditListEntry> entries_;
};

// "edts" (ISO/IEC 14496-12, 8.6.5): holds the edit list.
class CMP4EditAtom final : public CMP4ContainerAtom {
 public:
  CMP4EditAtom() : CMP4ContainerAtom("edts"_4cc) {}

  Status CreateChild(FourCC type) override {
    return type == "elst"_4cc ? MakeChild(edit_list_) : Status::kNotSupported;
  }
  CMP4EditListAtom* GetEditList() const { return edit_list_; }

 private:
  void AddDefaultChildTypes() override { AddPendingChildType("elst"_4cc); }

  CMP4EditListAtom* edit_list_ = nullptr;
};
