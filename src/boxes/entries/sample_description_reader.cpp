/*
 * Takes in a sample description in two steps: ReadFields only keeps the raw body, and ParseEntries
 * interprets it once the caller can name the media kind, on which the layout of an entry depends.
 * ReadEntries hands each entry to an EntryReader, which reads the fixed fields, adjusts them for
 * later sound versions and walks the child boxes. Configuration boxes go to the description, while
 * the values they state overwrite fields of the entry's record. The raw body stays in place after
 * parsing, and the writer prefers it to the parsed entries.
 */
#include <algorithm>

#include "boxes/entries/ac3_configuration.h"
#include "boxes/entries/amr_configuration.h"
#include "boxes/entries/avc_configuration.h"
#include "boxes/entries/dts_configuration.h"
#include "boxes/entries/es_descriptor.h"
#include "boxes/entries/h263_configuration.h"
#include "boxes/entries/hevc_configuration.h"
#include "boxes/entries/motion_jpeg2000.h"
#include "boxes/entries/pixel_aspect_ratio.h"
#include "boxes/entries/sample_description.h"
#include "boxes/entries/wave.h"
#include "spl/saturate.h"

namespace {

constexpr uint16_t kLastSoundVersion = 2;
constexpr int kSubtitleStringCount = 3;

bool IsKnownKind(FourCC kind) {
  return kind == "vide"_4cc || kind == "soun"_4cc || kind == "subt"_4cc || kind == "tmcd"_4cc;
}

bool IsRetained(FourCC format) {
  if (format == "dtsl"_4cc && CMP4BaseAtom::GetSettings().IsDeceProfile()) return false;
  return FindSampleFormat(format) != nullptr;
}

// Later versions of the sound entry state again, and better, what its first fields say.
void ApplySoundExtension(SampleEntryRecord& entry) {
  if (entry.version == 2) {
    entry.channel_count = entry.audio_channel_count;
    if (entry.const_bits_per_channel != 0) entry.sample_size = entry.const_bits_per_channel;
    entry.rate = static_cast<float>(entry.audio_sample_rate);
  } else if (entry.version == 1 && entry.channel_count != 0 && IsLinearPcmFormat(entry.format) &&
             IsClassicSoundFormat(entry.format)) {
    const uint32_t bytes_per_channel = entry.bytes_per_frame / entry.channel_count;
    entry.sample_size = entry.samples_per_packet * entry.channel_count * 8;
    if (entry.sample_size != bytes_per_channel) entry.sample_size = bytes_per_channel * 8;
  }
}

// The namespace, the schema location and the auxiliary MIME types (ISO/IEC 14496-12, 12.6.3).
Status SkipSubtitleStrings(ByteView& rest) {
  // Strings may be missing at the end, but one that has begun must have its terminator. The view
  // moves past each string, so the caller's `rest` ends up at the first child box.
  for (int i = 0; i < kSubtitleStringCount && !rest.empty(); ++i) {
    const auto end = std::ranges::find(rest, 0);
    if (end == rest.end()) return Status::kMalformed;
    rest = {end + 1, rest.end()};
  }
  return Status::kOk;
}

void ApplyVideoConfiguration(const VideoConfiguration& video, SampleEntryRecord& entry) {
  entry.profile = video.profile;
  entry.level = video.level;
  entry.length_size_minus_one = video.length_size_minus_one;
  entry.pixel_aspect_horizontal = video.sar_width;
  entry.pixel_aspect_vertical = video.sar_height;

  const SPL::Rectangle& shown = video.display_rectangle;
  // The configuration's rectangle wins only if its right and bottom edges reach at least as far as
  // the entry's size. An entry of 1920x1080 takes edges of 1920 and 1088, but an entry of
  // 1920x1088 keeps its own size against edges of 1920 and 1080.
  if (entry.width <= shown.right && entry.height <= shown.bottom) {
    entry.width = Saturate<uint16_t>(shown.right);
    entry.height = Saturate<uint16_t>(shown.bottom);
    entry.display_rectangle = shown;
  } else {
    entry.display_rectangle = {0, 0, entry.width, entry.height};
  }
}

// Many writers give the entry the rate of an AAC core, whose SBR decoders put out twice that, and
// the 16.16 field of an entry before version 2 cannot hold a rate above 65535 Hz. Where the
// configuration is `preferred`, its rate holds whatever the entry says.
float ChooseAacRate(const ElementaryStreamFormat& stream, float entry_rate, bool preferred) {
  const auto rate = static_cast<float>(stream.rate);
  if (rate == 0) return entry_rate;
  // An entry rate of 24000 and a configuration rate of 48000 give 48000 either way; with the two
  // swapped, only `preferred` brings the rate down to 24000.
  return preferred ? rate : std::max(entry_rate, rate);
}

void ApplyEsDescriptor(const CMP4ESDAtom& esds, SampleEntryRecord& entry) {
  const ElementaryStreamFormat& stream = esds.GetFormat();
  entry.object_type_indication = esds.GetObjectTypeIndication();
  entry.stream_type = esds.GetStreamType();
  entry.buffer_size_db = esds.GetBufferSizeDB();
  entry.max_bitrate = esds.GetMaxBitrate();
  entry.avg_bitrate = esds.GetAvgBitrate();
  entry.pixel_aspect_horizontal = stream.pixel_aspect_x;
  entry.pixel_aspect_vertical = stream.pixel_aspect_y;

  if (entry.format == "mp4v"_4cc && stream.width != 0 && stream.height != 0) {
    entry.width = Saturate<uint16_t>(stream.width);
    entry.height = Saturate<uint16_t>(stream.height);
  } else if (entry.format == "mp4a"_4cc) {
    entry.rate = ChooseAacRate(stream, entry.rate, stream.has_signalled_sbr);
    if (stream.channel_count != 0) entry.channel_count = stream.channel_count;
  } else if (entry.format == "avc1"_4cc) {
    entry.profile = stream.profile;
    entry.level = stream.level;
  }
}

}  // namespace

// Reads one sample entry, and adds its configuration boxes to the description.
class CMP4SampleDescriptionAtom::EntryReader {
 public:
  EntryReader(CMP4SampleDescriptionAtom& description, SampleEntryRecord& entry)
      : description_(description), entry_(entry) {}

  // The entry stands at the start of `data`.
  Status Read(ByteView data) {
    const FourCC kind = description_.media_kind_;
    CMP4BaseStream stream(data);
    BoxReader in(stream, data.size());
    BoxIo io(in);
    io(entry_.size);
    SampleEntryFields(io, kind, entry_);
    // The fields after the common ones depend on the version, so for a later version nothing tells
    // where the child boxes begin.
    if (kind == "soun"_4cc && entry_.version > kLastSoundVersion) return Status::kNotSupported;
    const auto fields_size = static_cast<size_t>(stream.GetPosition());
    // The position counts the size field too, so a visual entry must state at least 86 bytes.
    // Together these checks keep the two cuts below within `data`, and they make ReadEntries move
    // forward with each entry, however large the count is.
    if (!in.IsOk() || entry_.size < fields_size || entry_.size > data.size()) {
      return Status::kMalformed;
    }

    ByteView rest = data.first(entry_.size).subspan(fields_size);
    if (kind == "tmcd"_4cc) return Status::kOk;
    if (kind == "soun"_4cc) ApplySoundExtension(entry_);
    if (kind == "subt"_4cc) RETURN_IF_FAILED(SkipSubtitleStrings(rest));
    RETURN_IF_FAILED(ReadChildren(rest));
    // This waits for the end of the children because "pasp" may stand before or after the
    // configuration, and its shape must replace the one that the configuration gave.
    if (has_video_configuration_ && pasp_) {
      entry_.SetPixelAspect(pasp_->h_spacing, pasp_->v_spacing);
    }
    return Status::kOk;
  }

 private:
  // Whatever is not a box ends the children quietly: muxers leave terminators and padding here.
  Status ReadChildren(ByteView rest) {
    while (rest.size() > kShortHeaderLength) {
      CMP4BaseStream stream(rest);
      CMP4BaseAtom header;
      if (header.ReadHeader(stream, rest.size()) != Status::kOk) break;
      // A type of 0 is taken as a terminator. The size check keeps the cut at the end of the loop
      // within `rest`.
      if (header.GetType() == 0 || header.GetSize() > rest.size()) break;
      if (header.GetType() != "wave"_4cc) {
        RETURN_IF_FAILED(ReadChild(header, stream));
      } else if (Failed(ReadWave(header, stream))) {
        // A broken "wave" only ends the walk, whereas a broken child of another known type fails
        // the entry. ReadWave changes neither the entry nor the description until the box has been
        // read.
        break;
      }
      if (header.IsUndersized()) break;
      rest = rest.subspan(static_cast<size_t>(header.GetSize()));
    }
    return Status::kOk;
  }

  Status ReadChild(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
    switch (header.GetType()) {
      case "avcC"_4cc:
        return Add<CH264SpecificBoxAtom>(header, stream);
      case "hvcC"_4cc:
        return Add<CHEVCConfigurationAtom>(header, stream);
      case "esds"_4cc:
        return Add<CMP4ESDAtom>(header, stream);
      case "d263"_4cc:
        return Add<CH263SpecificBoxAtom>(header, stream);
      case "dac3"_4cc:
        return Add<CAC3SpecificBoxAtom>(header, stream);
      case "dec3"_4cc:
        return Add<CEC3SpecificBoxAtom>(header, stream);
      case "ddts"_4cc:
        return Add<CDTSSpecificBoxAtom>(header, stream);
      case "damr"_4cc:
        return Add<CAMRSpecificBoxAtom>(header, stream);
      case "jp2h"_4cc:
        return Add<CMJ2SpecificBoxAtom>(header, stream);
      case "pasp"_4cc:
        return pasp_.emplace().ReadBody(header, stream);
      default:
        return Status::kOk;
    }
  }

  template <class Box>
  Status Add(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
    Box& box = Keep(std::make_unique<Box>());
    RETURN_IF_FAILED(box.ReadBody(header, stream));
    Apply(box);
    return Status::kOk;
  }

  template <class Box>
  Box& Keep(std::unique_ptr<Box> box) {
    Box& kept = *box;
    description_.configurations_.push_back(std::move(box));
    // The box lives on the heap, so this pointer outlasts any growth of the vector. The lookup by
    // type compiles only if `latest_` has exactly one slot for Box, and a later box of the same
    // type takes the slot over.
    std::get<Box*>(description_.latest_) = &kept;
    return kept;
  }

  // Overload resolution picks the nearest base class, so this takes the boxes that have no closer
  // overload: they are kept, but change nothing in the entry.
  void Apply(const CMP4BaseAtom& /*box*/) {}
  void Apply(const CMP4ESDAtom& esds) { ApplyEsDescriptor(esds, entry_); }
  void Apply(const CVideoConfigurationAtom& box) {
    ApplyVideoConfiguration(box.GetConfiguration(), entry_);
    has_video_configuration_ = true;
    if (box.GetType() != "avcC"_4cc) return;
    if (box.GetRate() != 0) entry_.rate = static_cast<float>(box.GetRate());
    if (GetSettings().start_code_form) entry_.format = "avc1"_4cc;
  }

  Status ReadWave(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
    CWaveAtom wave;
    RETURN_IF_FAILED(wave.ReadBody(header, stream));
    const CMP4ESDAtom& esds = Keep(std::make_unique<CMP4ESDAtom>(wave.GetEsDescriptor()));
    entry_.object_type_indication = esds.GetObjectTypeIndication();
    const ElementaryStreamFormat& format = esds.GetFormat();
    // For version 2 or signalled SBR the configuration's rate stands even if it is lower;
    // otherwise only "mp4a" entries take it, and only to raise their own.
    const bool is_rate_preferred = entry_.version == 2 || format.has_signalled_sbr;
    if (is_rate_preferred || entry_.format == "mp4a"_4cc) {
      entry_.rate = ChooseAacRate(format, entry_.rate, is_rate_preferred);
    }
    if (format.has_signalled_sbr && format.channel_count != 0) {
      entry_.channel_count = Saturate<uint16_t>(format.channel_count);
    }
    entry_.is_little_endian = wave.GetEndian().IsLittleEndian();
    return Status::kOk;
  }

  CMP4SampleDescriptionAtom& description_;
  SampleEntryRecord& entry_;
  std::optional<CPixelAspectRatioBoxAtom> pasp_;
  bool has_video_configuration_ = false;
};

void CMP4SampleDescriptionAtom::ReadFields(BoxReader& in) {
  Reset({});
  body_ = in.GetRest();
  if (!in.IsOk()) body_.reset();
}

Status CMP4SampleDescriptionAtom::ParseEntries(FourCC media_kind) {
  // A result is kept, failures included, and holds for one media kind. The early returns below
  // keep none, so a later call starts again.
  if (parse_result_) return media_kind == media_kind_ ? *parse_result_ : Status::kNotSupported;
  media_kind_ = media_kind;
  if (!body_) return Status::kMissing;

  CMP4BaseStream stream(*body_);
  const bool has_whole_count = stream.ReadU32(entry_count_) == Status::kOk;
  // An empty description succeeds for an unknown kind too, and an unknown kind is reported before
  // a truncated count.
  if (entry_count_ == 0) return Status::kOk;
  if (!IsKnownKind(media_kind)) return Status::kNotSupported;
  if (!has_whole_count) return Status::kMalformed;
  parse_result_ = ReadEntries(ByteView(*body_).subspan(sizeof entry_count_));
  return *parse_result_;
}

Status CMP4SampleDescriptionAtom::ReadEntries(ByteView data) {
  for (uint32_t i = 0; i < entry_count_; ++i) {
    SampleEntryRecord entry;
    RETURN_IF_FAILED(EntryReader(*this, entry).Read(data));
    // An entry that is not retained still leaves its configuration boxes in the description and
    // still counts in `entry_count_`, so `entries_` can be shorter than the count.
    if (IsRetained(entry.format)) entries_.push_back(entry);
    data = data.subspan(entry.size);
  }
  return Status::kOk;
}
