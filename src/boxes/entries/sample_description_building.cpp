#include "boxes/entries/ac3_configuration.h"
#include "boxes/entries/amr_configuration.h"
#include "boxes/entries/avc_configuration.h"
#include "boxes/entries/dts_configuration.h"
#include "boxes/entries/es_descriptor.h"
#include "boxes/entries/h263_configuration.h"
#include "boxes/entries/hevc_configuration.h"
#include "boxes/entries/motion_jpeg2000.h"
#include "boxes/entries/sample_description.h"
#include "boxes/time_scale.h"
#include "spl/ac3/stream_descriptor.h"
#include "spl/saturate.h"

namespace {

using EntryKind = CMP4SampleDescriptionAtom::EntryKind;

constexpr uint32_t kUnknownH263Rate = 30002;
constexpr uint32_t kAmrRate = 8000;
constexpr uint32_t kWideBandAmrRate = 16000;

constexpr EntryKind Video(FourCC entry_type) { return {"vide"_4cc, entry_type}; }
constexpr EntryKind Sound(FourCC entry_type) { return {"soun"_4cc, entry_type}; }

Status FillH263(CH263SpecificBoxAtom& box, const StreamDescription& stream, ByteView data) {
  RETURN_IF_FAILED(box.SetDecoderSpecificInfo(data.empty() ? stream.configuration : data));
  if (box.GetFormatCode() == 0) box.SetFormatCode(stream.h263_code);
  const double frame_rate = stream.GetRateByFrameDuration();
  box.SetRate(frame_rate != 0 ? ChooseTimeScale(CMP4BaseAtom::GetSettings(), frame_rate)
                              : kUnknownH263Rate);
  return Status::kOk;
}

Status FillJpeg2000(CMJ2SpecificBoxAtom& box, const StreamDescription& stream) {
  RETURN_IF_FAILED(box.CreateChild("ihdr"_4cc));
  box.GetImageHeader()->SetDimensions(stream.width, stream.height);
  box.SetRate(Saturate<uint32_t>(stream.rate * 1000));
  return box.CreateChild("colr"_4cc);
}

}  // namespace

std::optional<EntryKind> CMP4SampleDescriptionAtom::MapCodec(FourCC codec) {
  if (IsDtsFormat(codec)) return Sound(codec);
  switch (codec) {
    case "avc "_4cc:
    case "h264"_4cc:
      return Video("avc1"_4cc);
    case "hevc"_4cc:
      return Video("hev1"_4cc);
    case "h263"_4cc:
      return Video("s263"_4cc);
    case "jp2c"_4cc:
      return Video("mjp2"_4cc);
    case "mpg2"_4cc:
    case "mp4 "_4cc:
      return Video("mp4v"_4cc);
    case "aac "_4cc:
    case "ac-3"_4cc:
    case "ec-3"_4cc:
    case "mp3 "_4cc:
      return Sound("mp4a"_4cc);
    case "amr "_4cc:
      return Sound("samr"_4cc);
    case "sowt"_4cc:
    case "twos"_4cc:
      return Sound("twos"_4cc);
    case "bifs"_4cc:
      return EntryKind{"sdsm"_4cc, "mp4s"_4cc};
    default:
      return std::nullopt;
  }
}

Status CMP4SampleDescriptionAtom::AddEntry(const StreamDescription& stream,
                                           const SampleEntryExtra& extra) {
  RETURN_IF_FAILED(BuildConfiguration(stream, extra));
  return ProtectEntry(stream);
}

template <class Box, class Fill>
Status CMP4SampleDescriptionAtom::ReplaceConfiguration(EntryKind kind, Fill fill) {
  auto box = std::make_unique<Box>();
  RETURN_IF_FAILED(fill(*box));
  Reset(kind);
  std::get<Box*>(latest_) = box.get();
  if constexpr (std::derived_from<Box, CVideoConfigurationAtom>) {
    configurations_.push_back(std::move(box));
  } else {
    unlisted_configuration_ = std::move(box);
  }
  return Status::kOk;
}

Status CMP4SampleDescriptionAtom::BuildConfiguration(const StreamDescription& stream,
                                                     const SampleEntryExtra& extra) {
  const FourCC codec = stream.codec;
  const auto from_stream = [&](auto& box) {
    return box.BuildFromStream(codec, stream.configuration);
  };
  switch (codec) {
    case "avc "_4cc:
    case "h264"_4cc:
      return ReplaceConfiguration<CH264SpecificBoxAtom>(Video("avc1"_4cc), from_stream);
    case "hevc"_4cc:
      return ReplaceConfiguration<CHEVCConfigurationAtom>(Video("hvc1"_4cc), from_stream);
    case "h263"_4cc:
      return ReplaceConfiguration<CH263SpecificBoxAtom>(Video("s263"_4cc), [&](auto& box) {
        return FillH263(box, stream, extra.h263_configuration);
      });
    case "jp2c"_4cc:
      return ReplaceConfiguration<CMJ2SpecificBoxAtom>(
          Video("mj2c"_4cc), [&](auto& box) { return FillJpeg2000(box, stream); });
    case "amr "_4cc:
      return BuildAmrConfiguration(stream);
    case "ac-3"_4cc:
    case "ec-3"_4cc:
      return BuildAc3Configuration(stream, extra.ac3_frame);
    case "dtsc"_4cc:
    case "dtse"_4cc:
    case "dtsh"_4cc:
    case "dtsl"_4cc:
      return ReplaceConfiguration<CDTSSpecificBoxAtom>(
          Sound(codec), [&](auto& box) { return box.FillFromFrame(stream.configuration); });
    case "tmcd"_4cc:
      Reset({codec, codec});
      return Status::kOk;
    case "subt"_4cc:
      Reset({"sthd"_4cc, "stpp"_4cc});
      return Status::kOk;
    default:
      return BuildEsDescriptor(stream);
  }
}

Status CMP4SampleDescriptionAtom::BuildAmrConfiguration(const StreamDescription& stream) {
  const bool is_wide_band = stream.codec_subtype == "sawb"_4cc;
  return ReplaceConfiguration<CAMRSpecificBoxAtom>(
      Sound(is_wide_band ? "sawb"_4cc : "samr"_4cc), [&](auto& box) {
        box.SetRate(is_wide_band ? kWideBandAmrRate : kAmrRate);
        return box.SetPayload(stream.configuration);
      });
}

Status CMP4SampleDescriptionAtom::BuildAc3Configuration(const StreamDescription& stream,
                                                        const SPL_AC3::AC3StreamDescriptor* frame) {
  if (stream.configuration.empty() || !frame) return Status::kMissing;
  return ReplaceConfiguration<CAC3SpecificBoxAtom>(
      Sound(frame->GetHeader().IsEAC3() ? "ec-3"_4cc : "ac-3"_4cc),
      [&](auto& box) { return box.FillFromFrame(*frame); });
}

// A codec that is not known here changes nothing.
Status CMP4SampleDescriptionAtom::BuildEsDescriptor(const StreamDescription& stream) {
  using namespace ObjectType;
  const FourCC codec = stream.codec;
  const auto build = [&](EntryKind kind, uint8_t object_type) {
    const FourCC format = object_type == kNone ? stream.codec_subtype : codec;
    return ReplaceConfiguration<CMP4ESDAtom>(kind, [&](CMP4ESDAtom& box) {
      return box.BuildFromStream(stream, kind.handler, object_type, format);
    });
  };
  const MP4AtomSettings& settings = GetSettings();
  switch (codec) {
    case "mp4 "_4cc:
      return build(Video("mp4v"_4cc), kMpeg4Visual);
    case "mpg2"_4cc:
      return build(Video(settings.NamesMpeg2Xdvc() ? "xdvc"_4cc : "mp4v"_4cc), kMpeg2VideoMain);
    case "aac "_4cc:
      return build(Sound("mp4a"_4cc), kMpeg4Audio);
    case "mp3 "_4cc:
      return build(Sound("mp4a"_4cc), kMpeg1Audio);
    case "twos"_4cc:
    case "sowt"_4cc:
      return build(Sound(settings.recorder_profile ? "twos"_4cc : codec), kNone);
    case "odsm"_4cc:
      return build({codec, "mp4s"_4cc}, kSystemsV1);
    case "sdsm"_4cc:
      return build({codec, "mp4s"_4cc}, kSystemsV2);
    default:
      return Status::kOk;
  }
}
