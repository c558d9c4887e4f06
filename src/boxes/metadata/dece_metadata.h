#pragma once

#include "boxes/metadata/plain_xml.h"

using xmlNode = struct _xmlNode;

namespace DECENS {

// What the required metadata says of one track.
struct TrackMetadata {
  uint32_t track_id = 0;
  FourCC handler = 0;  // "vide", "soun" or "subt".
  FourCC codec = 0;

  uint8_t profile = 0;
  uint8_t level = 0;
  uint32_t width = 0;
  uint32_t height = 0;

  uint32_t max_bitrate = 0;
  uint32_t sample_rate = 0;
  uint16_t sample_bit_depth = 0;
  uint8_t channel_count = 0;

  uint32_t subtitle_format = 0;  // 0 and 1 are text, 2 is images.
  uint16_t language = 0;         // Of subtitles; packed as in "mdhd".
};

// The "xml " box with the required metadata of a DECE file. Its operations edit the document that
// SetText has parsed, as far as that has a place for them; SerializeDocument then renews the text.
class CDECEReqMetaXMLAtom final : public CMP4PlainXMLAtom {
 public:
  void SetRunLength(uint64_t seconds);
  void SetMediaProfile(FourCC profile);  // "h107" is HD, "s107" is SD, and any other is PD.
  // Adds the track's entry, or brings the one that it has up to date.
  void AddTrackMetadata(const TrackMetadata& track, uint64_t segment_size);

 private:
  xmlNode* FindSection(const char* name) const;
  void SetContentMetadata(const char* name, const std::string& text);
};

}  // namespace DECENS

// The first child element with that name; null if there is none or either argument is null.
xmlNode* FindChildElement(xmlNode* node, const char* name);

// 1 if either is 0.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b);
