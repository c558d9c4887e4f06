/*
 * Builds the single sample entry that is to be written, out of a stream description and the
 * configuration boxes that the sample description already holds. ProtectEntry sets the common
 * fields, lets the function for the media kind refine them, and then adds protection if the
 * settings ask for it. Values from a configuration replace those of the stream, so the boxes have
 * to be in place first. The setters at the end adjust what has been built, and do nothing if there
 * is no entry, or no descriptor, to adjust.
 */
#include <algorithm>
#include <numeric>
#include <string_view>

#include "boxes/entries/ac3_configuration.h"
#include "boxes/entries/amr_configuration.h"
#include "boxes/entries/avc_configuration.h"
#include "boxes/entries/dts_configuration.h"
#include "boxes/entries/es_descriptor.h"
#include "boxes/entries/h263_configuration.h"
#include "boxes/entries/hevc_configuration.h"
#include "boxes/entries/motion_jpeg2000.h"
#include "boxes/entries/sample_description.h"
#include "boxes/fragments/protection_scheme.h"
#include "boxes/time_scale.h"
#include "spl/saturate.h"

namespace {

constexpr uint32_t kCompactProfileRate = 30000;
constexpr uint16_t kDefaultChannelCount = 2;
constexpr uint32_t kSoundSampleBytes = 2;
constexpr uint32_t kSamplesPerCompressedPacket = 1024;
constexpr uint16_t kVariableCompression = 0xFFFE;

void SetCompressorName(SampleEntryRecord& entry, std::string_view name) {
  // The first byte is the length, 10 for "AVC Coding", and the assignment clears the rest of the
  // 32 bytes. A name can thus have 31 characters at most.
  entry.compressor_name = {static_cast<uint8_t>(name.size())};
  std::ranges::copy(name, entry.compressor_name.begin() + 1);
}

void SetPicture(SampleEntryRecord& entry, uint32_t width, uint32_t height, uint16_t aspect_x = 1,
                uint16_t aspect_y = 1) {
  entry.width = Saturate<uint16_t>(width);
  entry.height = Saturate<uint16_t>(height);
  entry.pixel_aspect_horizontal = aspect_x;
  entry.pixel_aspect_vertical = aspect_y;
}

// Each of these returns the rate of its configuration.
uint32_t DescribeVideo(const CVideoConfigurationAtom& box, SampleEntryRecord& entry) {
  const VideoConfiguration& video = box.GetConfiguration();
  const SPL::Rectangle& shown = video.display_rectangle;
  entry.profile = video.profile;
  entry.aspect_ratio_index = video.aspect_ratio_idc;
  SetPicture(entry, shown.GetWidth(), shown.GetHeight(), video.sar_width, video.sar_height);
  const bool is_avc = box.GetType() == "avcC"_4cc;
  SetCompressorName(entry, is_avc ? "AVC Coding" : "HEVC Coding");
  // The compact profile fixes the rate of AVC whatever the stream headers say; HEVC keeps its own.
  return is_avc && CMP4BaseAtom::GetSettings().compact_profile ? kCompactProfileRate : video.rate;
}

uint32_t DescribeVideo(const CMP4ESDAtom& box, SampleEntryRecord& entry) {
  const ElementaryStreamFormat& video = box.GetFormat();
  entry.profile = video.profile;
  SetPicture(entry, video.width, video.height, video.pixel_aspect_x, video.pixel_aspect_y);
  // MPEG-2 states the shape of the display, height first, unless its pixels are square.
  if (box.GetObjectTypeIndication() == ObjectType::kMpeg2VideoMain &&
      video.pixel_aspect_x != video.pixel_aspect_y) {
    // For 720x576 and a 4:3 display the fields hold 3 and 4: 4 * 576 = 2304 and 3 * 720 = 2160
    // share 144, which gives pixels of 16:15.
    const uint32_t horizontal = video.pixel_aspect_y * video.height;
    const uint32_t vertical = video.pixel_aspect_x * video.width;
    // Two zeros have a greatest common divisor of 0. The 1 avoids dividing by it, and
    // SetPixelAspect then ignores the zeros.
    const uint32_t divisor = std::max(std::gcd(horizontal, vertical), 1U);
    entry.SetPixelAspect(horizontal / divisor, vertical / divisor);
  }
  return video.rate;
}

uint32_t DescribeVideo(const CH263SpecificBoxAtom& box, SampleEntryRecord& entry) {
  entry.profile = box.GetFormatCode();
  SetPicture(entry, box.GetWidth(), box.GetHeight());
  return box.GetRate();
}

uint32_t DescribeVideo(const CMJ2SpecificBoxAtom& box, SampleEntryRecord& entry) {
  const CMJ2ImageHeaderAtom* image = box.GetImageHeader();
  entry.profile = 0;
  SetPicture(entry, image ? image->GetWidth() : entry.width,
             image ? image->GetHeight() : entry.height);
  SetCompressorName(entry, "Motion JPEG2000");
  return box.GetRate();
}

struct SoundFormat {
  uint32_t channel_count = kDefaultChannelCount;
  uint32_t rate = 0;
};

SoundFormat GetSoundFormat(const CMP4SampleDescriptionAtom& description) {
  if (const auto* amr = description.GetLatest<CAMRSpecificBoxAtom>()) return {1, amr->GetRate()};
  if (const auto* esds = description.GetLatest<CMP4ESDAtom>()) {
    return {esds->GetFormat().channel_count, esds->GetRate()};
  }
  if (const auto* dts = description.GetLatest<CDTSSpecificBoxAtom>()) {
    return {dts->GetChannelCount(), dts->GetSamplingRate()};
  }
  if (const auto* ac3 = description.GetLatest<CAC3SpecificBoxAtom>()) {
    return {ac3->GetChannelCount(), ac3->GetSamplingRate()};
  }
  return {};
}

void DescribePackets(SampleEntryRecord& entry, uint32_t samples, uint32_t bytes_per_channel) {
  entry.version = 1;
  entry.samples_per_packet = samples;
  entry.bytes_per_packet = bytes_per_channel;
  // The channel count must be set before this call. Stereo with 2 bytes per channel gives frames
  // of 4 bytes.
  entry.bytes_per_frame = entry.channel_count * bytes_per_channel;
  entry.bytes_per_sample = kSoundSampleBytes;
}

// Only version 2 can state a high rate, and PCM has no configuration that could.
void DescribeHighRatePcm(SampleEntryRecord& entry, bool is_big_endian) {
  constexpr uint32_t kVersion2Size = 72;
  constexpr uint32_t kBigEndian = 2;
  constexpr uint32_t kSignedAndPacked = 4 | 8;
  // This runs after DescribePackets, whose bytes per frame it needs, and replaces the version 1
  // set there. The real rate goes into the 64-bit field, and the writer then puts 0 in the 16.16
  // one.
  entry.version = 2;
  entry.compression_id = kVariableCompression;
  entry.size_of_struct_only = kVersion2Size;
  entry.audio_sample_rate = entry.rate;
  entry.audio_channel_count = entry.channel_count;
  entry.const_bits_per_channel = entry.sample_size;
  // This gives 14 for "twos" and 12 for "sowt".
  entry.format_specific_flags = kSignedAndPacked | (is_big_endian ? kBigEndian : 0);
  entry.const_bytes_per_audio_packet = entry.bytes_per_frame;
  entry.const_lpcm_frames_per_audio_packet = 1;
}

void FillTimecodeEntry(const StreamDescription& stream, SampleEntryRecord& entry) {
  entry.timecode_flags = stream.timecode_flags;
  entry.frame_duration = stream.timecode_frame_duration;
  entry.number_of_frames = stream.timecode_frame_count;
  entry.width = stream.width;
  entry.height = stream.height;
}

// ISO/IEC 14496-12, 12.6.3. Variants 1 and 2 are subtitles with images.
std::string MakeSubtitleStrings(const StreamDescription& stream) {
  const bool has_images = stream.codec_subtype == 1 || stream.codec_subtype == 2;
  std::string strings;
  for (const char* text : {stream.xml_namespace.c_str(), stream.schema_location.c_str(),
                           has_images ? "image/png" : ""}) {
    // An empty text still adds its terminator, so there are three strings in every case and a
    // reader can count them off.
    strings.append(text).push_back('\0');
  }
  return strings;
}

}  // namespace

Status CMP4SampleDescriptionAtom::ProtectEntry(const StreamDescription& stream) {
  ClearEntries();
  SampleEntryRecord entry;
  entry.format = entry_type_;
  entry.data_reference_index = 1;
  entry.channel_count = stream.channel_count;
  entry.rate = static_cast<float>(stream.GetRate());
  entry.time_scale = ChooseTimeScale(GetSettings(), stream.rate);
  if (entry.time_scale == 0) {
    // A duration of 400000 units of 100 ns is 25 frames per second, so 25000 goes in as the
    // candidate.
    entry.time_scale = ChooseTimeScale(GetSettings(), stream.GetRateByFrameDuration() * 1000);
  }

  switch (media_kind_) {
    case "vide"_4cc:
      FillVisualEntry(entry);
      break;
    case "soun"_4cc:
      FillAudioEntry(entry);
      break;
    case "tmcd"_4cc:
      FillTimecodeEntry(stream, entry);
      break;
    case "sthd"_4cc:
      subtitle_strings_ = MakeSubtitleStrings(stream);
      break;
    default:
      break;
  }
  if (const auto* esds = GetLatest<CMP4ESDAtom>()) {
    entry.object_type_indication = esds->GetObjectTypeIndication();
    entry.stream_type = esds->GetStreamType();
  }
  const FourCC protected_type = GetProtectedEntryType(media_kind_);
  // Kinds without a protected type, given as 0, keep their plain format even if the settings ask
  // for protection.
  if (protected_type != 0 && GetSettings().ProtectsEntries()) {
    // The original type is not lost: BuildProtection records `entry_type_` in the scheme
    // information.
    entry.format = protected_type;
    RETURN_IF_FAILED(BuildProtection());
  }

  entries_.push_back(entry);
  entry_count_ = 1;
  return UpdateSize();
}

// Common encryption (ISO/IEC 23001-7), version 1.0.
Status CMP4SampleDescriptionAtom::BuildProtection() {
  constexpr uint32_t kSchemeVersion = 0x00010000;
  constexpr uint8_t kIvSize = 16;
  auto sinf = std::make_unique<CProtectionSchemeInfoAtom>();
  RETURN_IF_FAILED(sinf->Init());
  sinf->GetOriginalFormat()->SetDataFormat(entry_type_);
  sinf->GetSchemeType()->SetSchemeType("cenc"_4cc);
  sinf->GetSchemeType()->SetSchemeVersion(kSchemeVersion);
  CTrackEncryptionInformationAtom& tenc = *sinf->GetSchemeInfo()->GetTrackEncryption();
  tenc.SetDefaultIsProtected(1);
  tenc.SetDefaultIvSize(kIvSize);
  // Handed over only now, so a failed Init leaves `protection_` as it was.
  protection_ = std::move(sinf);
  return Status::kOk;
}

void CMP4SampleDescriptionAtom::FillVisualEntry(SampleEntryRecord& entry) const {
  constexpr float kDotsPerInch = 72;
  constexpr uint16_t kColourWithoutAlpha = 24;
  constexpr uint16_t kNoColourTable = 0xFFFF;
  entry.version = entry.revision = 0;
  entry.vendor = entry.temporal_quality = entry.spatial_quality = entry.data_size = 0;
  entry.horizontal_resolution = entry.vertical_resolution = kDotsPerInch;
  entry.frame_count = 1;
  entry.compressor_name = {};
  entry.depth = kColourWithoutAlpha;
  entry.color_table_id = kNoColourTable;

  const auto describe = [&entry](const auto* box) {
    if (!box) return false;
    // Headers need not tell the frame rate, and a track cannot do without a time scale.
    const uint32_t rate = DescribeVideo(*box, entry);
    // ProtectEntry has already derived this time scale from the stream, so it can stand in for a
    // missing rate.
    entry.rate = static_cast<float>(rate != 0 ? rate : entry.time_scale);
    return true;
  };
  // The first box present describes the entry and the `||` skips the rest, so the order matters
  // when several are held. With none, the rate from the stream stays.
  describe(GetLatest<CHEVCConfigurationAtom>()) || describe(GetLatest<CH264SpecificBoxAtom>()) ||
      describe(GetLatest<CMP4ESDAtom>()) || describe(GetLatest<CH263SpecificBoxAtom>()) ||
      describe(GetLatest<CMJ2SpecificBoxAtom>());
  // The rate may have changed above, so the time scale is chosen again from it.
  entry.time_scale = ChooseTimeScale(GetSettings(), entry.rate);
}

void CMP4SampleDescriptionAtom::FillAudioEntry(SampleEntryRecord& entry) const {
  const auto [channel_count, rate] = GetSoundFormat(*this);
  entry.version = 0;
  entry.channel_count = channel_count;
  entry.sample_size = 8 * kSoundSampleBytes;
  entry.compression_id = entry.packet_size = 0;

  if (entry_type_ == "sowt"_4cc || entry_type_ == "twos"_4cc) {
    DescribePackets(entry, 1, kSoundSampleBytes);
    // 48000 Hz stays in version 1, while 96000 Hz goes beyond the 16.16 field and needs version 2.
    if (entry.rate > SampleEntryRecord::kLargestStatedRate) {
      DescribeHighRatePcm(entry, entry_type_ == "twos"_4cc);
    }
    // Returning here keeps the rate and the time scale that ProtectEntry took from the stream.
    return;
  }

  entry.rate = static_cast<float>(rate);
  entry.time_scale = rate;
  // Without both settings the entry stays at version 0 and has no packet fields.
  if (!GetSettings().quicktime_profile || !GetSettings().quicktime_extended) return;
  entry.compression_id = kVariableCompression;
  if (IsClassicSoundFormat(entry_type_)) return DescribePackets(entry, 1, 1);
  // The integer division gives 2 for mono, 1 for stereo and 0 beyond that; the test keeps a count
  // of 0 from dividing.
  DescribePackets(entry, kSamplesPerCompressedPacket,
                  channel_count != 0 ? kSoundSampleBytes / channel_count : 0);
}

void CMP4SampleDescriptionAtom::SetBitrates(uint32_t average, uint32_t maximum) {
  auto* esds = GetLatest<CMP4ESDAtom>();
  if (!esds || GetSettings().recorder_profile) return;
  // The bit rates go into the descriptor box alone; the fields of the same meaning in the entry
  // record do not change.
  esds->SetAvgBitrate(average);
  esds->SetMaxBitrate(maximum);
}

void CMP4SampleDescriptionAtom::SetBufferSizeDB(uint32_t size) {
  if (auto* esds = GetLatest<CMP4ESDAtom>()) esds->SetBufferSizeDB(size);
}

void CMP4SampleDescriptionAtom::SetRate(uint32_t rate) {
  if (!entries_.empty()) entries_.front().rate = static_cast<float>(rate);
}

void CMP4SampleDescriptionAtom::SetDimensions(uint16_t width, uint16_t height) {
  if (entries_.empty()) return;
  entries_.front().width = width;
  entries_.front().height = height;
}
