/*
 * Fills the boxes of a track from a stream description and derives an elementary stream descriptor
 * from them. Describe is the main path: it settles the handler, adds the sample entry, and only
 * then takes the time scale and display size from that entry, so these steps cannot trade places.
 * Describe and the public setters check for the boxes they need before changing one, and report
 * kMissing otherwise. A time scale goes to the media header and the sample table together, through
 * SetMediaTimeScale.
 */
#include "boxes/display_size.h"
#include "boxes/entries/avc_configuration.h"
#include "boxes/entries/es_descriptor.h"
#include "boxes/entries/formats.h"
#include "boxes/entries/stream_description.h"
#include "boxes/track.h"
#include "spl/mpeg4/es_descriptor.h"
#include "spl/saturate.h"
#include "spl/time_units.h"

namespace {

// MPEG-4 object descriptor and scene streams have no media information header of their own.
FourCC GetHeaderKind(FourCC handler_type) {
  return handler_type == "odsm"_4cc || handler_type == "sdsm"_4cc ? "nmhd"_4cc : handler_type;
}

uint32_t ChooseMediaTimeScale(FourCC format, const SampleEntryRecord& entry) {
  // The rate of a timecode entry is in frames, and need not be a whole number.
  const uint32_t scale = format == "tmcd"_4cc ? entry.time_scale : Saturate<uint32_t>(entry.rate);
  // A PCM sample lasts one tick, which it could not in any scale but its own.
  const bool keeps_scale =
      IsLinearPcmFormat(format) || !CMP4BaseAtom::GetSettings().CountsMediaTimeIn100ns();
  // A scale of 90000 stays unless the settings count media time in 100 ns, which makes it
  // 10000000. Linear PCM at 48000 stays at 48000 either way. A scale of 0 is replaced for every
  // format, PCM included.
  return scale != 0 && keeps_scale ? scale : SPL::k100nsPerSecond;
}

double GetPixelAspect(const StreamDescription& stream, const SampleEntryRecord& entry) {
  // The stream's ratio comes before the entry's, and each counts only if both its halves are set.
  // With neither, pixels are square.
  if (stream.pixel_aspect_x != 0 && stream.pixel_aspect_y != 0) {
    // The cast keeps the fraction: 16 over 15 in whole numbers would be 1.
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
  // Only the width is stretched, and adding 0.5 rounds it: 720 pixels at 10:11 are 654.5, stored
  // as 655.
  return {Saturate<uint16_t>(entry.width * GetPixelAspect(stream, entry) + 0.5), entry.height};
}

// Not valid for a codec that has no object type here.
SPL_MPEG4::MPEG4DescriptorDecoderConfig MakeDecoderConfig(
    const CMP4SampleDescriptionAtom& description) {
  constexpr uint8_t kAvcObjectType = 0x21;
  constexpr uint8_t kVisualStream = 4;
  SPL_MPEG4::MPEG4DescriptorDecoderConfig config;
  ByteView info;
  // This box states all the values itself. The AVC box below supplies just its configuration
  // record, so the object and stream types are filled in there, and the buffer size and bitrates
  // keep their defaults.
  if (const auto* esds = description.GetLatest<CMP4ESDAtom>()) {
    config.object_type_indication = esds->GetObjectTypeIndication();
    config.stream_type = esds->GetStreamType();
    config.buffer_size_db = esds->GetBufferSizeDB();
    config.max_bitrate = esds->GetMaxBitrate();
    config.avg_bitrate = esds->GetAvgBitrate();
    info = esds->GetDecoderSpecificInfo();
  } else if (const auto* avc = description.GetLatest<CH264SpecificBoxAtom>()) {
    config.object_type_indication = kAvcObjectType;
    config.stream_type = kVisualStream;
    info = avc->GetConfigurationRecord();
  }
  // BuildElementaryStreamDescriptor relies on this mark to refuse the track with kNotSupported.
  config.SetValid(config.object_type_indication != ObjectType::kNone);
  // The view refers to bytes that the box holds, so the descriptor takes a copy of its own.
  config.decoder_specific_info.raw = {Bytes(info.begin(), info.end())};
  config.decoder_specific_info.SetValid(!info.empty());
  return config;
}

}  // namespace

Status CMP4TrackAtom::Describe(const StreamDescription& stream, const SampleEntryExtra& extra) {
  CMP4HandlerReferenceAtom* handler = GetHandlerReference();
  CMP4SampleDescriptionAtom* description = GetSampleDescription();
  // A handler implies media_, and a sample description implies the media information and sample
  // table above it, so the code below uses these without testing them again.
  if (!header_ || !handler || !description || !GetMediaHeader()) return Status::kMissing;

  handler->SetDefaultName(stream.codec);
  // Stops before an entry is added if the handler still has no type once its defaults are set.
  if (handler->GetHandlerType() == 0) return Status::kNotSupported;
  RETURN_IF_FAILED(SetHandler(handler->GetHandlerType(), stream.codec));
  if (!stream.extended_language.empty()) {
    RETURN_IF_FAILED(media_->CreateChild("elng"_4cc));
    media_->GetExtendedLanguage()->SetLanguage(stream.extended_language);
  }

  RETURN_IF_FAILED(description->AddEntry(stream, extra));
  // Dereferenced without a test, which relies on AddEntry having succeeded just before.
  const SampleEntryRecord& entry = *description->GetEntry(1);
  SetMediaTimeScale(ChooseMediaTimeScale(description->GetEntryType(), entry));
  const PictureSize size = GetDisplaySize(stream, entry);
  header_->SetSizeInPixels(size.width, size.height);
  return Status::kOk;
}

// Unlike SetSystemKind, this does not set the type in the handler box. The type passed in decides
// the volume and the kind of media information header.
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
  // Version 1 stores the header's dates and duration in 64 bits, whatever their values.
  header_->SetVersion(1);
  handler->SetDefaultName(kind);
  handler->SetHandlerType(kind);
  return GetMediaInformation()->SetHandlerType(GetHeaderKind(kind));
}

Status CMP4TrackAtom::SetTimeScale(uint32_t time_scale) {
  if (!GetMediaHeader() || !GetSampleDescription()) return Status::kMissing;
  // The entry's rate changes along with the media time scale, because GetEntryRate prefers it and
  // would otherwise go on reporting the old one.
  GetSampleDescription()->SetRate(time_scale);
  SetMediaTimeScale(time_scale);
  return Status::kOk;
}

// Tests neither pointer: a caller must have made sure of the media header and the sample table.
// Finding a sample description is enough for the latter, since it is reached through the table.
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

Status CMP4TrackAtom::AddSyncReference(const SPL_MPEG4::MPEG4DescriptorES& descriptor) {
  // An ID of 0 means that the stream depends on no other, so no reference box is created.
  if (descriptor.depends_on_es_id == 0) return Status::kOk;
  if (!references_) RETURN_IF_FAILED(CreateChild("tref"_4cc));
  if (references_->FindChild("sync"_4cc)) return Status::kOk;
  RETURN_IF_FAILED(references_->CreateChild("sync"_4cc));
  // The lookup succeeds because CreateChild has given the new box the type "sync" in place of its
  // initial "mpod".
  references_->FindChild<CMP4TrackReferenceTypeAtom>("sync"_4cc)
      ->AddTrackId(descriptor.depends_on_es_id);
  return Status::kOk;
}

Status CMP4TrackAtom::BuildElementaryStreamDescriptor(SPL_MPEG4::MPEG4DescriptorES& out) const {
  if (!header_ || !GetSampleEntry(1)) return Status::kMissing;
  // From here on the caller's old contents are gone, even if kNotSupported follows. With kMissing
  // above they are untouched.
  out.Reset();
  out.decoder_config = MakeDecoderConfig(*GetSampleDescription());
  if (!out.decoder_config.IsValid()) return Status::kNotSupported;
  // The low half of a track's ID is that of its stream (ISO/IEC 14496-14, 3.1.2).
  out.es_id = static_cast<uint16_t>(GetTrackId());
  out.sl_config.predefined = SPL_MPEG4::MPEG4DescriptorSLConfig::kMp4File;
  out.sl_config.use_time_stamps_flag = true;
  out.sl_config.SetValid();
  out.SetValid();
  return Status::kOk;
}
