#pragma once

#include "boxes/packed_language.h"
#include "boxes/timed_header.h"

// "mdhd" (ISO/IEC 14496-12, 8.4.2): the time scale, duration and language of a track's media.
class CMP4MediaHeaderAtom final : public CMP4TimedHeaderAtom {
 public:
  CMP4MediaHeaderAtom() : CMP4TimedHeaderAtom("mdhd"_4cc) {}

  uint32_t GetTimeScale() const { return time_scale_; }
  void SetTimeScale(uint32_t time_scale) { time_scale_ = time_scale; }
  uint16_t GetLanguage() const { return language_; }  // Packed, as stored.
  void SetLanguage(uint16_t language) { language_ = language; }

 private:
  void Fields(BoxIo& io) override {
    DateFields(io);
    io(time_scale_);
    DurationField(io);
    io(language_, pre_defined_);
  }

  uint32_t time_scale_ = 0;
  uint16_t language_ = PackLanguage("eng");
  uint16_t pre_defined_ = 0;
};
