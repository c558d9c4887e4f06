#pragma once

#include <vector>

#include "boxes/container_atom.h"

// "tfra" (ISO/IEC 14496-12, 8.8.10): where in the fragments a track can be entered.
class CTrackFragmentRandomAccessAtom final : public CMP4FullAtom {
 public:
  struct Entry {
    uint64_t time = 0;
    uint64_t moof_offset = 0;
    uint32_t traf_number = 0;
    uint32_t trun_number = 0;
    uint32_t sample_number = 0;

    bool operator==(const Entry&) const = default;
  };

  CTrackFragmentRandomAccessAtom() : CMP4FullAtom("tfra"_4cc) {}

  uint32_t GetTrackId() const { return track_id_; }
  void SetTrackId(uint32_t track_id) { track_id_ = track_id; }

  // A number takes one byte more than its code, which is 0 to 3.
  uint8_t GetLengthSizeOfTrafNum() const { return traf_code_; }
  void SetLengthSizeOfTrafNum(uint8_t code) { traf_code_ = code & kCodeMask; }
  uint8_t GetLengthSizeOfTrunNum() const { return trun_code_; }
  void SetLengthSizeOfTrunNum(uint8_t code) { trun_code_ = code & kCodeMask; }
  uint8_t GetLengthSizeOfSampleNum() const { return sample_code_; }
  void SetLengthSizeOfSampleNum(uint8_t code) { sample_code_ = code & kCodeMask; }

  const std::vector<Entry>& GetEntries() const { return entries_; }
  // Widens the fields that are too narrow for `entry`.
  void AddEntry(const Entry& entry);

 private:
  static constexpr uint8_t kCodeMask = 3;

  void Fields(BoxIo& io) override;

  uint32_t track_id_ = 0;
  uint8_t traf_code_ = 0;
  uint8_t trun_code_ = 0;
  uint8_t sample_code_ = 0;
  std::vector<Entry> entries_;
};

// "mfro" (ISO/IEC 14496-12, 8.8.11): ends a file with the size of its "mfra", so that it is found.
class CMovieFragmentRandomAccessOffsetAtom final : public CMP4FullAtom {
 public:
  CMovieFragmentRandomAccessOffsetAtom() : CMP4FullAtom("mfro"_4cc) {}

  uint32_t GetParentSize() const { return parent_size_; }
  void SetParentSize(uint32_t size) { parent_size_ = size; }

 private:
  void Fields(BoxIo& io) override { io(parent_size_); }

  uint32_t parent_size_ = 0;
};

// "mfra" (ISO/IEC 14496-12, 8.8.9): the random access points of a fragmented file.
class CMovieFragmentRandomAccessAtom final : public CMP4ContainerAtom {
 public:
  CMovieFragmentRandomAccessAtom() : CMP4ContainerAtom("mfra"_4cc) {}
  Status CreateChild(FourCC type) override;
  // Also moves the "mfro" to the end, where readers look for it, and tells it the size.
  Status UpdateSize() override;

  const std::vector<CTrackFragmentRandomAccessAtom*>& GetTracks() const { return tracks_; }
  CMovieFragmentRandomAccessOffsetAtom* GetRandomAccessOffset() const { return size_box_; }

 private:
  void AddDefaultChildTypes() override;

  std::vector<CTrackFragmentRandomAccessAtom*> tracks_;
  CMovieFragmentRandomAccessOffsetAtom* size_box_ = nullptr;
};
