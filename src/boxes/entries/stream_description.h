#pragma once

#include <cstdint>
#include <string>

#include "boxes/four_cc.h"
#include "spl/bytes.h"
#include "spl/time_units.h"

// What the writer is told of a stream, from which it makes a track and its sample entry.
struct StreamDescription {
  FourCC codec = 0;
  // "sawb" for wide-band AMR, the format of uncompressed audio, or the variant of subtitles.
  FourCC codec_subtype = 0;
  double rate = 0;  // Samples or frames per second.
  double frame_duration_100ns = 0;
  // The first access unit with the headers before it; for uncompressed audio a format record.
  Bytes configuration;
  std::string extended_language;  // An IETF BCP 47 tag, or empty.

  // Video and timecode.
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t pixel_aspect_x = 0;  // 0 if unknown.
  uint16_t pixel_aspect_y = 0;
  uint8_t h263_code = 0;  // For a stream whose own headers give none.

  // Audio.
  uint8_t channel_count = 0;
  bool has_sbr = false;  // Spectral band replication.
  bool has_ps = false;   // Parametric stereo.

  // Timecode.
  uint32_t timecode_flags = 0;
  uint32_t timecode_frame_duration = 0;
  uint8_t timecode_frame_count = 0;  // Per second.

  // XML subtitles.
  std::string xml_namespace;
  std::string schema_location;

  double GetRateByFrameDuration() const {
    return frame_duration_100ns != 0 ? SPL::k100nsPerSecond / frame_duration_100ns : 0;
  }
  double GetRate() const { return rate != 0 ? rate : GetRateByFrameDuration(); }
};
