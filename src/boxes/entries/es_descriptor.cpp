/*
 * Reads and writes the ES_Descriptor in an "esds" box and prepares one from a stream description.
 * Reading fills the fields and then has the decoder-specific information analysed; BuildFromStream
 * starts from that information and also records the media kind. Write depends on the recorded
 * kind, so BuildFromStream has to come first. When writing, the ES_ID and stream type come from
 * the table of kinds, not from the fields that were read.
 */
#include "boxes/entries/es_descriptor.h"

#include "boxes/descriptor_length.h"

#include <algorithm>
#include <optional>

namespace {

// ISO/IEC 14496-1, 7.2.2.1.
constexpr uint8_t kEsDescriptorTag = 3;
constexpr uint8_t kDecoderConfigTag = 4;
constexpr uint8_t kDecoderSpecificInfoTag = 5;
constexpr std::array<uint8_t, 3> kPredefinedSlConfig = {6, 1, 2};

constexpr uint8_t kStreamDependenceFlag = 0x80;
constexpr uint8_t kOcrStreamFlag = 0x20;
constexpr uint8_t kStreamPriorityMask = 0x1F;
constexpr uint8_t kMiddleStreamPriority = 0x10;

constexpr uint32_t kMinEsDescriptorLength = 20;
constexpr uint32_t kStreamFieldsLength = 3;
constexpr uint32_t kDecoderConfigFieldsLength = 13;
constexpr uint32_t kShortDescriptorHeaderLength = 2;
// One tag byte and four length bytes make 5, so the overhead below is 3 + 13 + 2 * 5 + 3 = 29
// bytes. The header of the ES_Descriptor itself is not part of its length.
constexpr uint32_t kLongDescriptorHeaderLength = 1 + kMaxDescriptorLengthBytes;
// What an ES_Descriptor with long lengths holds besides the decoder-specific information.
constexpr uint32_t kEsDescriptorOverhead = kStreamFieldsLength + kDecoderConfigFieldsLength +
                                           2 * kLongDescriptorHeaderLength +
                                           kPredefinedSlConfig.size();

// What is written for a stream of one kind.
struct MediaKind {
  FourCC kind;
  uint16_t es_id;
  uint8_t stream_type;      // ISO/IEC 14496-1, 7.2.6.6.2.
  uint32_t buffer_size_db;  // 0 leaves the stream's own.
  // Written in place of a bitrate of 0.
  uint32_t default_bitrate;
};

constexpr MediaKind kMediaKinds[] = {
    {"odsm"_4cc, 2, 1, 0, 0},
    {"sdsm"_4cc, 1, 3, 3, 0},
    {"vide"_4cc, 0, 4, 81'920, 192'000},
    {"soun"_4cc, 0, 5, 1'536, 128'000},
};

std::optional<MediaKind> FindMediaKind(FourCC kind) {
  const MediaKind* found = std::ranges::find(kMediaKinds, kind, &MediaKind::kind);
  return found == std::end(kMediaKinds) ? std::nullopt : std::optional(*found);
}

// A compact or DECE profile overrides the recorder profile. The results are 0, 31 for a recorder
// and 16 otherwise.
uint8_t ChooseStreamPriority(const MP4AtomSettings& settings) {
  if (settings.compact_profile || settings.IsDeceProfile()) return 0;
  return settings.recorder_profile ? kStreamPriorityMask : kMiddleStreamPriority;
}

}  // namespace

uint32_t CMP4ESDAtom::ReadDescriptorLength(BoxReader& in) { return ReadExpandableLength(in); }

void CMP4ESDAtom::WriteDescriptorLength(BoxWriter& out, uint32_t length) {
  WriteExpandableLength(out, length, kMaxDescriptorLengthBytes);
}

void CMP4ESDAtom::ReadFields(BoxReader& in) {
  ReadStreamFields(in);
  ReadDecoderConfig(in);
  // The information is optional: at the end of the box, or before another tag, the read ends
  // without an error and leaves it empty.
  if (in.GetBytesLeft() == 0 || in.Get<uint8_t>() != kDecoderSpecificInfoTag) return;
  decoder_specific_info_ = in.GetBytes(ReadDescriptorLength(in));
  if (in.IsOk()) AnalyseDecoderSpecificInfo();
}

void CMP4ESDAtom::ReadStreamFields(BoxReader& in) {
  // Without the tag, two more bytes are passed over and es_id_ keeps its value. The decoder
  // configuration is then expected directly after them.
  if (in.Get<uint8_t>() != kEsDescriptorTag) return in.Skip(sizeof es_id_);
  if (ReadDescriptorLength(in) < kMinEsDescriptorLength) {
    in.Check(Status::kReadPastBox);
    return;
  }
  uint8_t flags = 0;
  in(es_id_, flags);
  stream_priority_ = flags & kStreamPriorityMask;
  // The optional identifiers take up space only when their flag is set, and they come in this
  // order.
  if (flags & kStreamDependenceFlag) in(depends_on_es_id_);
  if (flags & kOcrStreamFlag) in(ocr_es_id_);
}

void CMP4ESDAtom::ReadDecoderConfig(BoxReader& in) {
  in.Skip(sizeof kDecoderConfigTag);
  // The length is not used, but has to be read to get past its bytes.
  ReadDescriptorLength(in);
  uint8_t stream_bits = 0;
  in(object_type_, stream_bits);
  // The upper six bits are the type and the next is the up-stream flag: 0x15 gives type 5 and no
  // up-stream.
  stream_type_ = stream_bits >> 2;
  is_up_stream_ = (stream_bits >> 1 & 1) != 0;
  buffer_size_db_ = static_cast<uint32_t>(in.GetUnsigned(3));
  in(max_bitrate_, avg_bitrate_);
}

Status CMP4ESDAtom::BuildFromStream(const StreamDescription& stream, FourCC media_kind,
                                    uint8_t object_type, FourCC format) {
  media_kind_ = media_kind;
  object_type_ = object_type;
  // An unknown kind is not refused here; it shows only when Write is called.
  if (const auto kind = FindMediaKind(media_kind)) stream_type_ = kind->stream_type;
  // Keeps the length of the whole descriptor, overhead included, within what the four length bytes
  // can express.
  if (stream.configuration.size() > kMaxDescriptorLength - kEsDescriptorOverhead) {
    return Status::kMalformed;
  }
  if (!stream.configuration.empty()) decoder_specific_info_ = stream.configuration;

  // The object type is looked at before the media kind. Video of other object types is accepted
  // without analysis.
  if (object_type == ObjectType::kMpeg2VideoMain) return AnalyseMPEG2Video();
  if (object_type == ObjectType::kMpeg4Visual) return AnalyseVisualObjectLayer(&stream);
  return media_kind == "soun"_4cc ? AnalyseAudioStream(stream, format) : Status::kOk;
}

Status CMP4ESDAtom::Write(CMP4BaseStream& stream) {
  return FindMediaKind(media_kind_) ? CMP4FullAtom::Write(stream) : Status::kSizeMismatch;
}

void CMP4ESDAtom::WriteFields(BoxWriter& out) {
  const MediaKind kind = FindMediaKind(media_kind_).value_or(MediaKind{});

  // The short form has one-byte lengths and no decoder-specific information.
  const bool is_short = GetSettings().recorder_profile;
  const auto begin_descriptor = [&](uint8_t tag, uint32_t length) {
    out(tag);
    is_short ? out.Unsigned(length, 1) : WriteDescriptorLength(out, length);
  };
  const uint32_t header_length =
      is_short ? kShortDescriptorHeaderLength : kLongDescriptorHeaderLength;
  const auto info_length = static_cast<uint32_t>(decoder_specific_info_.size());
  // With 2 bytes of information the long form has 13 + 5 + 2 = 20 here, and 3 + 5 + 20 + 3 = 31
  // for the ES_Descriptor. The short form has 13 and 3 + 2 + 13 + 3 = 21.
  const uint32_t config_length =
      kDecoderConfigFieldsLength + (is_short ? 0 : header_length + info_length);
  const bool has_own_buffer_size =
      kind.buffer_size_db == 0 || (is_short && media_kind_ == "vide"_4cc);

  begin_descriptor(kEsDescriptorTag, kStreamFieldsLength + header_length + config_length +
                                         kPredefinedSlConfig.size());
  // The priority fills the low five bits of the flags byte. The flags stay clear, so no optional
  // identifiers follow.
  out(kind.es_id, ChooseStreamPriority(GetSettings()));

  begin_descriptor(kDecoderConfigTag, config_length);
  // The lowest bit is reserved and set, and the up-stream bit is clear: audio, type 5, gives 0x15.
  out(object_type_, static_cast<uint8_t>(kind.stream_type << 2 | 1));
  out.Unsigned(has_own_buffer_size ? buffer_size_db_ : kind.buffer_size_db, 3);
  out(max_bitrate_ != 0 ? max_bitrate_ : kind.default_bitrate);
  // The short form keeps an average of 0, while the long form replaces it with the default.
  out(avg_bitrate_ != 0 || is_short ? avg_bitrate_ : kind.default_bitrate);
  if (!is_short) {
    begin_descriptor(kDecoderSpecificInfoTag, info_length);
    out.Raw(decoder_specific_info_);
  }
  out(kPredefinedSlConfig);
}
