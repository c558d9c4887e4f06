/*
 * Holds the header fields of one track and lists them in their stored order. The base class
 * supplies the dates and the duration as separate steps, because the track ID lies between them,
 * and its version decides their width. A new header starts with the flags that the settings call
 * for.
 */
#pragma once

#include "boxes/timed_header.h"

// "tkhd" (ISO/IEC 14496-12, 8.3.2): a track's ID and picture size, and its duration in the movie's
// time scale.
class CMP4TrackHeaderAtom final : public CMP4TimedHeaderAtom {
 public:
  static constexpr uint32_t kEnabled = 1;
  static constexpr uint32_t kInMovie = 2;
  static constexpr uint32_t kInPreview = 4;
  static constexpr uint32_t kSizeIsAspectRatio = 8;

  CMP4TrackHeaderAtom() : CMP4TimedHeaderAtom("tkhd"_4cc) { SetDefaultFlags(); }

  // The flags that the settings ask of a new track.
  void SetDefaultFlags() {
    const MP4AtomSettings& settings = GetSettings();
    if (settings.quicktime_profile) {
      SetFlags(kEnabled);
      // The flags come to 1, or to 15 with the extended setting.
      SetFlag(kInMovie | kInPreview | kSizeIsAspectRatio, settings.quicktime_extended);
    } else {
      SetFlags(kEnabled | kInMovie);
      // The flags come to 7, or to 3 under the all-sync profile.
      SetFlag(kInPreview, !settings.all_sync_profile);
    }
  }

  uint32_t GetTrackId() const { return track_id_; }
  void SetTrackId(uint32_t track_id) { track_id_ = track_id; }
  float GetVolume() const { return volume_; }
  void SetVolume(float volume) { volume_ = volume; }

  // Both as stored, in 16.16 fixed point.
  uint32_t GetWidth() const { return width_; }
  uint32_t GetHeight() const { return height_; }
  void SetSizeInPixels(uint16_t width, uint16_t height) {
    // Widened first, because a shifted uint16_t would be computed as a signed int and could
    // overflow. A width of 1920 becomes 0x07800000.
    width_ = uint32_t{width} << 16;
    height_ = uint32_t{height} << 16;
  }

 private:
  void Fields(BoxIo& io) override {
    DateFields(io);
    io(track_id_);
    io.Reserved(4);
    DurationField(io);
    io.Reserved(8);
    io(layer_, alternate_group_);
    io.FixedPoint8(volume_);
    io.Reserved(2);
    io(matrix_, width_, height_);
  }

  uint32_t track_id_ = 0;
  uint16_t layer_ = 0;
  uint16_t alternate_group_ = 0;
  float volume_ = 0;
  TransformationMatrix matrix_ = kUnityMatrix;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};
