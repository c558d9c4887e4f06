#include "boxes/display_size.h"
#include "boxes/entries/stream_description.h"
#include "boxes/track.h"
#include "spl/saturate.h"
#include "spl/time_units.h"

namespace {

// MPEG-4 object descriptor and scene streams have no media information header of their own.
FourCC GetHeaderKind(FourCC handler_type) {
  return handler_type == "odsm"_4cc || handler_type == "sdsm"_4cc ? "nmhd"_4cc : handler_type;
}

uint32_t ChooseMediaTimeScale(const SampleEntryRecord& entry) {
  // The rate of a timecode entry is in frames, and need not be a whole number.
  const uint32_t scale =
      entry.format == "tmcd"_4cc ? entry.time_scale : Saturate<uint32_t>(entry.rate);
  if (scale != 0 && !CMP4BaseAtom::GetSettings().CountsMediaTimeIn100ns()) return scale;
  return SPL::k100nsPerSecond;
}

double GetPixelAspect(const StreamDescription& stream, const SampleEntryRecord& entry) {
  if (stream.pixel_aspect_x != 0 && stream.pixel_aspect_y != 0) {
    return static_cast<double>(stream.pixel_aspect_x) / stream.pixel_aspect_y;
  }
  const double x = entry.pixel_aspect_horizontal;
  const double y = entry.pixel_aspect_vertical;
  return x != 0 && y != 0 ? x / y : 1;
}

PictureSize GetDisplaySize(const StreamDescription& stream, const SampleEntryRecord& entry) {
  if (CMP4BaseAtom::GetSettings().IsDeceProfile()) {
    return DisplaySizeForAspect({entry.width, entry.height},
                                FrameRateCode(static_cast<float>(stream.GetRate())),
                                entry.aspect_ratio_index);
  }
  return {Saturate<uint16_t>(entry.width * GetPixelAspect(stream, entry) + 0.5), entry.height};
}

}  // namespace

Status CMP4TrackAtom::Describe(const StreamDescription& stream, const SampleEntryExtra& extra) {
  CMP4HandlerReferenceAtom* handler = GetHandlerReference();
  CMP4SampleDescriptionAtom* description = GetSampleDescription();
  if (!header_ || !handler || !description || !GetMediaHeader()) return Status::kMissing;

  handler->SetDefaultName(stream.codec);
  if (handler->GetHandlerType() == 0) return Status::kNotSupported;
  RETURN_IF_FAILED(SetHandler(handler->GetHandlerType(), stream.codec));
  if (!stream.extended_language.empty()) {
    RETURN_IF_FAILED(media_->CreateChild("elng"_4cc));
    media_->GetExtendedLanguage()->SetLanguage(stream.extended_language);
  }

  RETURN_IF_FAILED(description->AddEntry(stream, extra));
  const SampleEntryRecord& entry = *description->GetEntry(1);
  SetMediaTimeScale(ChooseMediaTimeScale(entry));
  const PictureSize size = GetDisplaySize(stream, entry);
  header_->SetSizeInPixels(size.width, size.height);
  return Status::kOk;
}

Status CMP4TrackAtom::SetHandler(FourCC handler_type, FourCC codec) {
  if (!header_ || !GetHandlerReference() || !GetMediaInformation()) return Status::kMissing;
  GetHandlerReference()->SetDefaultName(codec);
  const bool is_sound = handler_type == "soun"_4cc;
  header_->SetVolume(is_sound ? 1 : 0);
  if (is_sound) header_->SetDefaultFlags();
  return GetMediaInformation()->SetHandlerType(GetHeaderKind(handler_type));
}

Status CMP4TrackAtom::SetSystemKind(FourCC kind) {
  CMP4HandlerReferenceAtom* handler = GetHandlerReference();
  if (!header_ || !handler || !GetMediaInformation()) return Status::kMissing;
  header_->SetVersion(1);
  handler->SetDefaultName(kind);
  handler->SetHandlerType(kind);
  return GetMediaInformation()->SetHandlerType(GetHeaderKind(kind));
}

Status CMP4TrackAtom::SetTimeScale(uint32_t time_scale) {
  if (!GetMediaHeader() || !GetSampleDescription()) return Status::kMissing;
  GetSampleDescription()->SetRate(time_scale);
  SetMediaTimeScale(time_scale);
  return Status::kOk;
}

void CMP4TrackAtom::SetMediaTimeScale(uint32_t time_scale) {
  GetMediaHeader()->SetTimeScale(time_scale);
  GetSampleTable()->SetMediaTimeScale(time_scale);
}

Status CMP4TrackAtom::SetDimensions(uint16_t width, uint16_t height) {
  if (!header_ || !GetSampleDescription()) return Status::kMissing;
  header_->SetSizeInPixels(width, height);
  GetSampleDescription()->SetDimensions(width, height);
  return Status::kOk;
}
