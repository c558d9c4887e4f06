#include "boxes/metadata/dece_metadata.h"

#include <libxml/tree.h>

#include <cstdlib>
#include <numeric>

#include "boxes/metadata/language_codes.h"
#include "boxes/packed_language.h"

namespace DECENS {
namespace {

using std::to_string;

const xmlChar* ToXml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

bool IsElement(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, ToXml(name)) == 0;
}

void Discard(xmlNode* node) {
  xmlUnlinkNode(node);
  xmlFreeNode(node);
}

// Edits the children of an element so that none comes twice. A child that is there already is moved
// to the end, so that the children stand in the order of the calls, as the schema wants them.
class Element {
 public:
  // New children are in `space` or, if that is null, in their parent's namespace.
  Element(xmlNode* node, xmlNs* space) : node_(node), space_(space) {}

  bool Has(const char* name) const { return FindChildElement(node_, name) != nullptr; }

  // `text` is only for a child that has to be made.
  Element Keep(const char* name, const char* text = nullptr) const {
    xmlNode* child = FindChildElement(node_, name);
    if (!child) return {xmlNewTextChild(node_, space_, ToXml(name), ToXml(text)), space_};
    xmlUnlinkNode(child);
    return {xmlAddChild(node_, child), space_};
  }
  void Set(const char* name, const std::string& text) const {
    xmlNodeSetContent(Keep(name).node_, ToXml(text.c_str()));
  }
  void Remove(const char* name) const { Discard(FindChildElement(node_, name)); }
  void SetUnlessZero(const char* name, uint32_t value) const {
    value != 0 ? Set(name, to_string(value)) : Remove(name);
  }

 private:
  xmlNode* node_;
  xmlNs* space_;
};

void DescribeVideo(const Element& video, const TrackMetadata& track) {
  if (track.codec == "avc "_4cc || track.codec == "h264"_4cc) {
    const Element encoding = video.Keep("Encoding");
    encoding.Set("Codec", "H.264, MPEG-4 Part 10");
    encoding.Set("MPEGProfile", to_string(track.profile));
    encoding.Set("MPEGLevel", to_string(track.level));
  }
  const uint32_t divisor = GreatestCommonDivisor(track.width, track.height);
  video.Keep("Picture").Set(
      "AspectRatio", to_string(track.width / divisor) + ":" + to_string(track.height / divisor));
  video.Set("ColorType", "color");
}

struct AudioCodec {
  FourCC code;
  const char* name;
  const char* type = nullptr;
};

constexpr AudioCodec kAudioCodecs[] = {
    {"aac "_4cc, "AAC"},
    {"ac-3"_4cc, "AC-3", "IANA:ac3"},
    {"ec-3"_4cc, "E-AC-3", "IANA:eac3"},
    {"dtsc"_4cc, "DTS"},
    {"dtsh"_4cc, "DTS-HRA"},
    {"dtsl"_4cc, "DTS-MA"},
    {"dtse"_4cc, "DTS-EXPRESS"},
};

AudioCodec FindAudioCodec(FourCC code) {
  for (const AudioCodec& codec : kAudioCodecs) {
    if (codec.code == code) return codec;
  }
  return {code, "Other"};
}

std::string NameChannels(const TrackMetadata& track) {
  if (track.codec == "ac-3"_4cc || track.codec == "ec-3"_4cc) {
    if (track.channel_count == 6) return "5.1";
    if (track.channel_count == 8) return "7.1";
  }
  return to_string(track.channel_count);
}

void DescribeAudio(const Element& audio, const TrackMetadata& track) {
  const AudioCodec codec = FindAudioCodec(track.codec);
  const Element encoding = audio.Keep("Encoding");
  encoding.Set("Codec", codec.name);
  codec.type ? encoding.Set("CodecType", codec.type) : encoding.Remove("CodecType");
  encoding.SetUnlessZero("BitrateMax", track.max_bitrate);
  encoding.SetUnlessZero("SampleRate", track.sample_rate);
  encoding.SetUnlessZero("SampleBitDepth", track.sample_bit_depth);
  audio.Keep("Language", "en");
  audio.Set("Channels", NameChannels(track));
}

void DescribeSubtitle(const Element& subtitle, const TrackMetadata& track) {
  constexpr const char* kFormats[] = {"Text", "Text", "Image"};
  const uint32_t format = track.subtitle_format;
  subtitle.Set("Format", format < std::size(kFormats) ? kFormats[format] : "Unknown");
  if (subtitle.Has("Description")) subtitle.Keep("Description");
  subtitle.Keep("Type");
  subtitle.Set("FormatType", "SMPTE 2052-1 Timed Text");
  subtitle.Keep("Language", ShortenLanguageCode(UnpackLanguage(track.language)).c_str());
}

struct MediaKind {
  FourCC handler;
  const char* element;
  void (*describe)(const Element&, const TrackMetadata&);
  bool has_segment_size;
};

constexpr MediaKind kMediaKinds[] = {
    {"vide"_4cc, "Video", DescribeVideo, true},
    {"soun"_4cc, "Audio", DescribeAudio, true},
    {"subt"_4cc, "Subtitle", DescribeSubtitle, false},
};

bool RefersTo(xmlNode* media, uint32_t track_id) {
  const std::unique_ptr<xmlChar, xmlFreeFunc> text(
      xmlNodeGetContent(FindChildElement(media, "TrackReference")), xmlFree);
  return text && std::strtoull(reinterpret_cast<const char*>(text.get()), nullptr, 10) == track_id;
}

// The Video, Audio or Subtitle element of a track, or null.
xmlNode* FindMedia(xmlNode* tracks, uint32_t track_id) {
  for (xmlNode* entry = tracks->children; entry; entry = entry->next) {
    if (!IsElement(entry, "Track")) continue;
    for (const MediaKind& kind : kMediaKinds) {
      xmlNode* media = FindChildElement(entry, kind.element);
      if (RefersTo(media, track_id)) return media;
    }
  }
  return nullptr;
}

void DescribeTrack(xmlNode* tracks, const MediaKind& kind, const TrackMetadata& track,
                   uint64_t segment_size) {
  xmlNs* md = xmlSearchNs(tracks->doc, tracks->parent, ToXml("md"));
  xmlNode* media = FindMedia(tracks, track.track_id);
  xmlNode* entry = media ? media->parent : xmlNewChild(tracks, nullptr, ToXml("Track"), nullptr);
  if (!media || !IsElement(media, kind.element)) {
    Discard(media);
    media = xmlNewChild(entry, md, ToXml(kind.element), nullptr);
  }
  kind.describe(Element(media, md), track);
  Element(media, nullptr).Keep("TrackReference", to_string(track.track_id).c_str());
  if (kind.has_segment_size) Element(entry, nullptr).Set("SegmentSize", to_string(segment_size));
}

}  // namespace

void CDECEReqMetaXMLAtom::SetRunLength(uint64_t seconds) {
  SetContentMetadata("RunLength", "PT" + to_string(seconds / 3600) + "H" +
                                      to_string(seconds / 60 % 60) + "M" + to_string(seconds % 60) +
                                      "S");
}

void CDECEReqMetaXMLAtom::SetMediaProfile(FourCC profile) {
  const char* name = profile == "h107"_4cc ? "HD" : profile == "s107"_4cc ? "SD" : "PD";
  SetContentMetadata("DECEMediaProfile", name);
}

void CDECEReqMetaXMLAtom::AddTrackMetadata(const TrackMetadata& track, uint64_t segment_size) {
  xmlNode* tracks = FindSection("TrackMetadata");
  if (!tracks) return;
  for (const MediaKind& kind : kMediaKinds) {
    if (kind.handler == track.handler) DescribeTrack(tracks, kind, track, segment_size);
  }
}

xmlNode* CDECEReqMetaXMLAtom::FindSection(const char* name) const {
  return GetDocument() ? FindChildElement(xmlDocGetRootElement(GetDocument()), name) : nullptr;
}

void CDECEReqMetaXMLAtom::SetContentMetadata(const char* name, const std::string& text) {
  xmlNode* element = FindChildElement(FindSection("ContentMetadata"), name);
  if (element) xmlNodeSetContent(element, ToXml(text.c_str()));
}

}  // namespace DECENS

xmlNode* FindChildElement(xmlNode* node, const char* name) {
  if (!node || !name) return nullptr;
  xmlNode* child = node->children;
  while (child && !DECENS::IsElement(child, name)) child = child->next;
  return child;
}

uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b) {
  return a == 0 || b == 0 ? 1 : std::gcd(a, b);
}
