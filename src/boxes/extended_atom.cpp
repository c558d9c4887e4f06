/*
 * Writes the payload of a "uuid" box as one of three kinds of record, big-endian field by field.
 * SetSubType comes first: it fixes both the 16-byte user type and the branch that WriteFields
 * takes, and the setters of the header supply the values. The base class runs WriteFields once to
 * measure and once to write, so the values must stay as they are between the two. Metadata entries
 * are gathered in memory first, because each length precedes what it counts.
 */
#include "boxes/extended_atom.h"

#include <ctime>
#include <utility>
#include <vector>

#include "boxes/packed_language.h"
#include "spl/saturate.h"

namespace {

constexpr std::string_view kApplicationName = "mp4demux";

constexpr uint32_t kAvcAttributes = 0x014D4015;
constexpr uint32_t kMpeg4VisualAttributes = 0x00000100;
constexpr uint32_t kAacAttributes = 0x0000020F;

// A metadata record is a count of entries. Each has a 16-bit length, a type, a language and an
// encoding in front of its value.
constexpr uint32_t kRecordHeaderLength = 10;
constexpr uint32_t kEntryHeaderLength = 10;
enum class EntryType : uint32_t {
  kTitle = 1,
  kUserText = 3,
  kApplication = 4,
  kTrackProperties = 10,
  kTimeZone = 11,
};
enum class Encoding : uint16_t { kBinary = 0, kUtf16 = 1 };

struct MetadataEntry {
  EntryType type;
  std::string_view language;
  Encoding encoding;
  std::vector<uint16_t> value;

  size_t GetLength() const { return kEntryHeaderLength + value.size() * sizeof(uint16_t); }
};

// Each byte of the text becomes one 16-bit unit, and a zero unit ends the value and counts in its
// length: an empty text gives an entry of 10 + 2 = 12 bytes. The cast keeps bytes from 0x80 up
// from being sign-extended where char is signed.
MetadataEntry MakeTextEntry(EntryType type, std::string_view language, std::string_view text) {
  MetadataEntry entry{type, language, Encoding::kUtf16, {}};
  for (const char letter : text) entry.value.push_back(static_cast<uint8_t>(letter));
  entry.value.push_back(0);
  return entry;
}

void WriteMetadataRecord(BoxWriter& out, const std::vector<MetadataEntry>& entries) {
  // The length counts the header itself. For "trak", one entry of four values takes 10 + 4 * 2 =
  // 18 bytes and the record 28.
  size_t length = kRecordHeaderLength;
  for (const MetadataEntry& entry : entries) length += entry.GetLength();
  out(static_cast<uint32_t>(length), "MTDT"_4cc, static_cast<uint16_t>(entries.size()));
  for (const MetadataEntry& entry : entries) {
    // The entry's length field has 16 bits, which leaves room for 32762 values: 10 + 2 * 32762 =
    // 65534.
    if (!std::in_range<uint16_t>(entry.GetLength())) out.Check(Status::kSizeMismatch);
    out(static_cast<uint16_t>(entry.GetLength()), static_cast<uint32_t>(entry.type),
        PackLanguage(entry.language), static_cast<uint16_t>(entry.encoding));
    out.Table<uint16_t>(entry.value);
  }
}

CMP4BaseAtom::ExtendedType MakeUserType(FourCC name) {
  CMP4BaseAtom::ExtendedType type = {0,    0,    0,    0,    0x21, 0xD2, 0x4F, 0xCE,
                                     0xBB, 0x88, 0x69, 0x5C, 0xFA, 0xC9, 0xC7, 0x40};
  // The name replaces the four leading zeros; the other twelve bytes are the same for each name.
  StoreBigEndian(std::span(type).first(sizeof name), name);
  return type;
}

}  // namespace

// localtime_r need not look at the TZ setting by itself, hence the call of tzset. The offset comes
// in seconds, so that UTC+5:30 gives 19800 / 60 = 330, and a failed conversion gives 0.
int16_t TimeZoneOffsetMinutes() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  tzset();
  return static_cast<int16_t>(localtime_r(&now, &local) ? local.tm_gmtoff / 60 : 0);
}

// Any other sub-type leaves the extended type as it was, and WriteFields then gives no payload.
void CMP4ExtendedAtom::SetSubType(FourCC sub_type) {
  sub_type_ = sub_type;
  if (sub_type == "h264"_4cc || sub_type == "mpg4"_4cc) SetExtendedType(MakeUserType("PROF"_4cc));
  if (sub_type == "auth"_4cc || sub_type == "trak"_4cc) SetExtendedType(MakeUserType("USMT"_4cc));
}

void CMP4ExtendedAtom::SetRates(uint32_t numerator, uint32_t audio_rate, uint32_t denominator) {
  const float frame_rate =
      denominator == 0 ? 0 : static_cast<float>(numerator) / static_cast<float>(denominator);
  // 25 / 1 becomes 25 * 0x10000 = 0x190000. Rates of 65536 and more do not fit the 16 integer
  // bits, which is what Saturate is for.
  video_.rate = Saturate<uint32_t>(frame_rate * 0x10000);
  audio_.rate = audio_rate;
}

void CMP4ExtendedAtom::WriteFields(BoxWriter& out) {
  switch (sub_type_) {
    case "h264"_4cc:
      return WriteProfile(out, "avc1"_4cc, kAvcAttributes);
    case "mpg4"_4cc:
      return WriteProfile(out, "mp4v"_4cc, kMpeg4VisualAttributes);
    case "auth"_4cc:
      return WriteUserMetadata(out);
    case "trak"_4cc:
      return WriteMetadataRecord(
          out, {{EntryType::kTrackProperties, "und", Encoding::kBinary, {0, 1, 0, 0}}});
    default:
      return;
  }
}

// Three profiles, of the file, its audio and its video, each laid out as a full box.
void CMP4ExtendedAtom::WriteProfile(BoxWriter& out, FourCC video_format,
                                    uint32_t video_attributes) const {
  // A word for version and flags, which this base class does not write, then the number of
  // profiles.
  out(0u, 3u);
  // Each profile starts with its own length, written as a constant: five words make 20 here,
  // eleven make 44 and thirteen make 52 below. A field added to a profile must be added to its
  // length too.
  out(20u, "FPRF"_4cc, 0u, 0u, 0u);
  out(44u, "APRF"_4cc, 0u, audio_.bitrate, "mp4a"_4cc, kAacAttributes, 0u, audio_.values,
      audio_.rate, 2u);
  out(52u, "VPRF"_4cc, 0u, video_.bitrate, video_format, video_attributes, 2u, video_.values,
      video_.rate, video_.rate, display_size_, 0u);
}

void CMP4ExtendedAtom::WriteUserMetadata(BoxWriter& out) const {
  // A negative offset goes out in two's complement: -300 minutes become 0xFED4.
  const auto time_zone = static_cast<uint16_t>(TimeZoneOffsetMinutes());
  WriteMetadataRecord(out, {{EntryType::kTimeZone, "und", Encoding::kBinary, {time_zone}},
                            MakeTextEntry(EntryType::kApplication, "eng", kApplicationName),
                            MakeTextEntry(EntryType::kTitle, "jpn", title_),
                            MakeTextEntry(EntryType::kUserText, "und", user_text_)});
}
