#pragma once

#include <array>
#include <limits>

#include "boxes/field_atom.h"
#include "boxes/time_scale.h"

// The transformation of a picture (ISO/IEC 14496-12, 6.2.2).
using TransformationMatrix = std::array<uint32_t, 9>;
inline constexpr TransformationMatrix kUnityMatrix = {0x10000, 0, 0, 0,         0x10000,
                                                      0,       0, 0, 0x40000000};

// What the movie, track and media headers share: two dates and a duration, which take 32 bits in
// version 0 and 64 bits in every other.
class CMP4TimedHeaderAtom : public CMP4FullAtom {
 public:
  uint64_t GetCreationTime() const { return creation_time_; }
  uint64_t GetModificationTime() const { return modification_time_; }
  uint64_t GetDuration() const { return duration_; }
  // Switches to version 1 when it has to.
  void SetDuration(uint64_t duration) {
    if (duration > std::numeric_limits<uint32_t>::max()) SetVersion(1);
    duration_ = duration;
  }

 protected:
  explicit CMP4TimedHeaderAtom(FourCC type) : CMP4FullAtom(type) {}

  void DateFields(BoxIo& io) {
    io.Wide(GetVersion() != 0, creation_time_);
    io.Wide(GetVersion() != 0, modification_time_);
  }
  void DurationField(BoxIo& io) { io.Wide(GetVersion() != 0, duration_); }

 private:
  uint64_t creation_time_ = GetCurrentMP4Time();
  uint64_t modification_time_ = creation_time_;
  uint64_t duration_ = 0;
};
