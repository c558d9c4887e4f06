/*
 * Describes the small header boxes of a movie fragment and of its track fragments. In the track
 * header a setter stores a value and raises its flag, and Fields consults the flags to decide what
 * is in the payload. This works for reading too, because the base class reads version and flags
 * before Fields runs. In the decode time box the version plays that part and selects the width of
 * the field.
 */
#pragma once

#include <utility>

#include "boxes/field_atom.h"

// "mfhd" (ISO/IEC 14496-12, 8.8.5): the number of a movie fragment.
class CMovieFragmentHeaderAtom : public CMP4FullAtom {
 public:
  CMovieFragmentHeaderAtom() : CMP4FullAtom("mfhd"_4cc) {}

  uint32_t GetSequenceNumber() const { return sequence_number_; }
  void SetSequenceNumber(uint32_t number) { sequence_number_ = number; }

 private:
  void Fields(BoxIo& io) override { io(sequence_number_); }

  uint32_t sequence_number_ = 0;
};

// "tfhd" (ISO/IEC 14496-12, 8.8.7): the track of a track fragment, and what its samples have by
// default. Each optional field is present once it has been set.
class CTrackFragmentHeaderAtom : public CMP4FullAtom {
 public:
  static constexpr uint32_t kBaseDataOffsetPresent = 0x01;
  static constexpr uint32_t kSampleDescriptionIndexPresent = 0x02;
  static constexpr uint32_t kDefaultSampleDurationPresent = 0x08;
  static constexpr uint32_t kDefaultSampleSizePresent = 0x10;
  static constexpr uint32_t kDefaultSampleFlagsPresent = 0x20;
  // Unlike the flags above, this one has no field behind it. It says that data offsets count from
  // the start of the movie fragment box.
  static constexpr uint32_t kDefaultBaseIsMoof = 0x20000;

  CTrackFragmentHeaderAtom() : CMP4FullAtom("tfhd"_4cc) {}

  uint32_t GetTrackId() const { return track_id_; }
  void SetTrackId(uint32_t track_id) { track_id_ = track_id; }

  bool HasBaseDataOffset() const { return HasFlag(kBaseDataOffsetPresent); }
  // Gives 0 if the field was neither read nor set; HasBaseDataOffset tells that from a real 0. The
  // other optional fields work the same way.
  uint64_t GetBaseDataOffset() const { return base_data_offset_; }
  // Presence hangs on the flag and not on the value, so that an offset of 0 is written once it has
  // been set.
  void SetBaseDataOffset(uint64_t offset) {
    base_data_offset_ = offset;
    SetFlag(kBaseDataOffsetPresent);
  }

  bool HasSampleDescriptionIndex() const { return HasFlag(kSampleDescriptionIndexPresent); }
  uint32_t GetSampleDescriptionIndex() const { return description_index_; }
  void SetSampleDescriptionIndex(uint32_t index) {
    description_index_ = index;
    SetFlag(kSampleDescriptionIndexPresent);
  }

  bool HasDefaultSampleDuration() const { return HasFlag(kDefaultSampleDurationPresent); }
  uint32_t GetDefaultSampleDuration() const { return default_duration_; }
  void SetDefaultSampleDuration(uint32_t duration) {
    default_duration_ = duration;
    SetFlag(kDefaultSampleDurationPresent);
  }

  bool HasDefaultSampleSize() const { return HasFlag(kDefaultSampleSizePresent); }
  uint32_t GetDefaultSampleSize() const { return default_size_; }
  void SetDefaultSampleSize(uint32_t size) {
    default_size_ = size;
    SetFlag(kDefaultSampleSizePresent);
  }

  bool HasDefaultSampleFlags() const { return HasFlag(kDefaultSampleFlagsPresent); }
  uint32_t GetDefaultSampleFlags() const { return default_flags_; }
  void SetDefaultSampleFlags(uint32_t flags) {
    default_flags_ = flags;
    SetFlag(kDefaultSampleFlagsPresent);
  }

 private:
  // The optional fields carry no tags, so their order here is the order in the file, and a swap
  // would give a reader the wrong values. Flags of 0x18 give the track, the duration and the size:
  // 12 bytes after the version and flags.
  void Fields(BoxIo& io) override {
    io(track_id_);
    if (HasBaseDataOffset()) io(base_data_offset_);
    if (HasSampleDescriptionIndex()) io(description_index_);
    if (HasDefaultSampleDuration()) io(default_duration_);
    if (HasDefaultSampleSize()) io(default_size_);
    if (HasDefaultSampleFlags()) io(default_flags_);
  }

  uint64_t base_data_offset_ = 0;
  uint32_t track_id_ = 0;
  uint32_t description_index_ = 0;
  uint32_t default_duration_ = 0;
  uint32_t default_size_ = 0;
  uint32_t default_flags_ = 0;
};

// Motion JPEG 2000 (ISO/IEC 15444-3) has the same two headers.
using CMJ2MovieFragmentHeaderAtom = CMovieFragmentHeaderAtom;
using CMJ2TrackFragmentHeaderAtom = CTrackFragmentHeaderAtom;

// A "tfhd" of which only the track and the base offset are read. It cannot be written.
class CMP4TrackFragmentHeaderAtom final : public CMP4FullAtom {
 public:
  CMP4TrackFragmentHeaderAtom() : CMP4FullAtom("tfhd"_4cc) {}
  Status Write(CMP4BaseStream& /*stream*/) override { return Status::kNotSupported; }

  uint32_t GetTrackId() const { return track_id_; }
  uint64_t GetBaseDataOffset() const { return base_data_offset_; }

 private:
  void Fields(BoxIo& io) override {
    io(track_id_);
    const bool is_flagged = HasFlag(CTrackFragmentHeaderAtom::kBaseDataOffsetPresent);
    // While reading, the flag tells whether the offset is there. While measuring, the value does:
    // a base of 0 counts as absent and makes the payload 8 bytes instead of 16.
    if (io.IsReading() ? is_flagged : base_data_offset_ != 0) io(base_data_offset_);
  }

  uint32_t track_id_ = 0;
  uint64_t base_data_offset_ = 0;
};

// "tfdt" (ISO/IEC 14496-12, 8.8.12): when the first sample of a track fragment is decoded.
class CMP4TrackFragmentBaseMediaDecodeTimeAtom final : public CMP4FullAtom {
 public:
  CMP4TrackFragmentBaseMediaDecodeTimeAtom() : CMP4FullAtom("tfdt"_4cc) {}

  uint64_t GetBaseMediaDecodeTime() const { return decode_time_; }
  void SetBaseMediaDecodeTime(uint64_t ticks) {
    decode_time_ = ticks;
    // Follows the value both ways, so a later, smaller time makes the box short again. At 90000
    // ticks a second, 32 bits last for about 13 hours; from 0x100000000 on, version 1 is needed.
    SetVersion(std::in_range<uint32_t>(ticks) ? 0 : 1);
  }

 private:
  // Any version other than 1 is taken as the short form. The version must therefore be settled
  // before the box is measured.
  void Fields(BoxIo& io) override { io.Wide(GetVersion() == 1, decode_time_); }

  uint64_t decode_time_ = 0;
};
