#pragma once

#include "boxes/timed_header.h"

// "mvhd" (ISO/IEC 14496-12, 8.2.2): what holds for the movie as a whole.
class CMP4MovieHeaderAtom final : public CMP4TimedHeaderAtom {
 public:
  CMP4MovieHeaderAtom() : CMP4TimedHeaderAtom("mvhd"_4cc) {}

  uint32_t GetTimeScale() const { return time_scale_; }
  void SetTimeScale(uint32_t time_scale) { time_scale_ = time_scale; }
  uint32_t GetNextTrackId() const { return next_track_id_; }
  void SetNextTrackId(uint32_t track_id) { next_track_id_ = track_id; }

 private:
  void Fields(BoxIo& io) override {
    DateFields(io);
    io(time_scale_);
    DurationField(io);
    io.FixedPoint16(rate_);
    io.FixedPoint8(volume_);
    io.Reserved(10);
    io(matrix_, pre_defined_, next_track_id_);
  }

  uint32_t time_scale_ = 0;
  float rate_ = 1;
  float volume_ = 1;
  TransformationMatrix matrix_ = kUnityMatrix;
  std::array<uint32_t, 6> pre_defined_{};
  uint32_t next_track_id_ = 0;
};
