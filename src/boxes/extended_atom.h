#pragma once

#include <array>
#include <string>
#include <string_view>

#include "boxes/field_atom.h"

// How far local time is ahead of UTC at present.
int16_t TimeZoneOffsetMinutes();

// "uuid" (ISO/IEC 14496-12, 4.2). Reading passes over the payload. Writing gives the record that
// the sub-type selects: a profile for "h264" and "mpg4", user metadata for "auth", track metadata
// for "trak", and otherwise nothing.
class CMP4ExtendedAtom final : public CMP4FieldAtom {
 public:
  CMP4ExtendedAtom() : CMP4FieldAtom("uuid"_4cc) {}

  void SetSubType(FourCC sub_type);

  // Of the profile record. The frame rate is `numerator` / `denominator`.
  void SetRates(uint32_t numerator, uint32_t audio_rate, uint32_t denominator);
  void SetDisplaySize(uint16_t width, uint16_t height) { display_size_ = {width, height}; }
  void SetProfileValues(uint32_t video_first, uint32_t audio_first, uint32_t video_second,
                        uint32_t audio_second) {
    video_.values = {video_first, video_second};
    audio_.values = {audio_first, audio_second};
  }
  void SetProfileBitrates(uint32_t audio, uint32_t video) {
    audio_.bitrate = audio;
    video_.bitrate = video;
  }

  // Of the user-metadata record.
  void SetTitle(std::string_view title) { title_ = title; }
  void SetUserText(std::string_view text) { user_text_ = text; }

 private:
  struct StreamProfile {
    uint32_t bitrate = 0;
    std::array<uint32_t, 2> values{};
    uint32_t rate = 0;  // For video in 16.16 fixed point.
  };

  void WriteFields(BoxWriter& out) override;
  void WriteProfile(BoxWriter& out, FourCC video_format, uint32_t video_attributes) const;
  void WriteUserMetadata(BoxWriter& out) const;

  FourCC sub_type_ = 0;
  StreamProfile audio_;
  StreamProfile video_;
  std::array<uint16_t, 2> display_size_{};
  std::string title_ = "NULL";
  std::string user_text_;
};
