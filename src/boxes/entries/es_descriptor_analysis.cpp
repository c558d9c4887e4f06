/*
 * Derives the rate, picture size, channels and profile of a stream from the decoder-specific
 * information of its "esds". AnalyseDecoderSpecificInfo serves a box that was read and ignores
 * what it cannot parse, while BuildFromStream calls the other methods and passes on their status.
 * All of them work on decoder_specific_info_, which therefore has to be set first, and leave their
 * results in format_. The AAC and MPEG audio paths may also replace the information with the form
 * that is to be written, and MPEG-2 video sets the buffer size and bitrates too.
 */
#include <algorithm>
#include <cstring>

#include "boxes/entries/es_descriptor.h"
#include "boxes/time_scale.h"
#include "spl/aac/adts_header.h"
#include "spl/aac/audio_specific_config.h"
#include "spl/aac/sampling_frequency.h"
#include "spl/h264/scanner.h"
#include "spl/mpeg4/scanner.h"
#include "spl/mpeg4/video_object_layer.h"
#include "spl/mpeg4/visual_object_sequence.h"
#include "spl/mpeg_audio/scanner.h"
#include "spl/mpeg_video/picture_headers.h"
#include "spl/mpeg_video/scanner.h"
#include "spl/mpeg_video/sequence_headers.h"
#include "spl/picture_geometry.h"
#include "spl/saturate.h"

namespace {

using SPL_MPEG4::MPEG4HdrVidObjLayer;

// Object type, frequency index and channel configuration take 5 + 4 + 4 = 13 bits, which need two
// bytes.
constexpr size_t kMinAudioSpecificConfigSize = 2;

// By channelConfiguration (ISO/IEC 14496-3, 1.6.3.5). A reserved value counts as itself.
constexpr std::array<uint8_t, 16> kAacChannelCounts = {0, 1, 2,  3, 4, 5,  6, 8,
                                                       8, 9, 10, 7, 8, 24, 8, 15};

enum class AacTools : uint8_t { kPlain, kSbr, kPs };

// Values of audioProfileLevelIndication (ISO/IEC 14496-3, 1.5.2.4), lowest level first. A level
// that has the limits of the one before it is left out.
constexpr struct {
  uint8_t indication;
  AacTools tools;
  // Both limits are inclusive, and the channels are counted without the low-frequency one.
  uint32_t max_channels, max_rate;
} kAacLevels[] = {
    {0x28, AacTools::kPlain, 2, 24000}, {0x29, AacTools::kPlain, 2, 48000},
    {0x2A, AacTools::kPlain, 5, 48000}, {0x2B, AacTools::kPlain, 5, 96000},
    {0x50, AacTools::kPlain, 7, 48000}, {0x51, AacTools::kPlain, 7, 96000},
    {0x2C, AacTools::kSbr, 2, 48000},   {0x2E, AacTools::kSbr, 5, 48000},
    {0x2F, AacTools::kSbr, 5, 96000},   {0x52, AacTools::kSbr, 7, 48000},
    {0x53, AacTools::kSbr, 7, 96000},   {0x30, AacTools::kPs, 2, 48000},
    {0x32, AacTools::kPs, 5, 48000},    {0x33, AacTools::kPs, 5, 96000},
    {0x54, AacTools::kPs, 7, 48000},    {0x55, AacTools::kPs, 7, 96000},
};

// Takes the first row that fits, so the order of kAacLevels decides. The rate and channel count
// must already be in `format`. If no row fits, the profile stays as it was.
void ChooseAacProfile(const StreamDescription& stream, ElementaryStreamFormat& format) {
  const AacTools tools = stream.has_sbr  ? AacTools::kSbr
                         : stream.has_ps ? AacTools::kPs
                                         : AacTools::kPlain;
  // The low-frequency channel of 5.1, 6.1 and 7.1 does not count.
  const bool has_lfe = format.channel_count >= 6 && format.channel_count <= 8;
  // Plain AAC in 5.1 at 48000 Hz counts as 5 channels and gets 0x2A; at 96000 Hz it gets 0x2B.
  const uint32_t channels = format.channel_count - (has_lfe ? 1 : 0);
  for (const auto& level : kAacLevels) {
    if (level.tools == tools && channels <= level.max_channels && format.rate <= level.max_rate) {
      format.profile = level.indication;
      return;
    }
  }
}

// The profile of an ADTS header is one less than the audio object type. Profile 1, frequency index
// 3 and channel configuration 2 give 0x1000 | 0x180 | 0x10 = 0x1190.
Bytes MakeAudioSpecificConfig(const SPL_AAC::AACHdr& adts) {
  Bytes config(kMinAudioSpecificConfigSize);
  StoreBigEndian(config, (adts.profile + 1) << 11 | adts.sampling_frequency_index << 7 |
                             adts.channel_configuration << 3);
  return config;
}

// An aspect written out in the layer comes first, then a listed one, then that of the stream.
// `stream` is null for a box that was read, which leaves the default aspect.
SPL::SampleAspect GetPixelAspect(const MPEG4HdrVidObjLayer& layer,
                                 const StreamDescription* stream) {
  // ISO/IEC 14496-2, Table 6-12 is the beginning of the table of ITU-T H.264.
  constexpr uint8_t kLastListedAspect = 5;
  if (layer.aspect_ratio_info == MPEG4HdrVidObjLayer::kExtendedPar) {
    return {layer.par_width, layer.par_height};
  }
  const auto listed = SPL::LookUpSampleAspect(layer.aspect_ratio_info);
  // The H.264 table goes on after 5, where the MPEG-4 values are reserved, so a match there must
  // not count.
  if (listed && layer.aspect_ratio_info <= kLastListedAspect) return *listed;
  if (!stream) return {};
  // A 0 from the stream is raised to 1, so neither side of the ratio is 0.
  return {std::max<uint16_t>(stream->pixel_aspect_x, 1),
          std::max<uint16_t>(stream->pixel_aspect_y, 1)};
}

// Time resolutions that tell the frame rate by themselves, in ticks per second or a fraction of
// it: 25 becomes 25000 and 2997 becomes 29970, while 30000 stays.
constexpr struct {
  uint32_t resolution, rate;
} kKnownTimeResolutions[] = {
    {14, 14000},    {14000, 14000}, {15, 15000},    {24, 24000},    {24000, 24000},
    {25, 25000},    {30, 30000},    {3000, 30000},  {30000, 30000}, {2997, 29970},
    {29970, 29970}, {59940, 59940}, {60000, 60000},
};

// Tries the fixed frame rate of the layer, then the table, then the frame duration of the stream.
// The resolution itself is the last resort.
uint32_t DeriveRate(const MPEG4HdrVidObjLayer& layer, const StreamDescription* stream) {
  const uint32_t resolution = layer.vop_time_increment_resolution;
  if (layer.fixed_vop_rate && layer.fixed_vop_time_increment != 0) {
    // A resolution of 30000 with an increment of 1001 is 29.97 frames per second, and so a rate of
    // 29970.
    const double frame_rate = static_cast<double>(resolution) / layer.fixed_vop_time_increment;
    return Saturate<uint32_t>(frame_rate * 1000);
  }
  for (const auto& known : kKnownTimeResolutions) {
    if (known.resolution == resolution) return known.rate;
  }
  // 0 means that the frame rate is unknown, as it is without a stream.
  const double frame_rate = stream ? stream->GetRateByFrameDuration() : 0;
  if (frame_rate == 0) return resolution;
  return ChooseTimeScale(CMP4BaseAtom::GetSettings(), resolution, 0, 2, frame_rate);
}

// The first header of its class in MPEG-2 video `data` that parses; one that is not valid if none.
template <class Header>
Header FindFirst(ByteView data) {
  // The search starts at the beginning of the data for each class of header, so the order in which
  // the callers ask does not matter.
  SPL_VES::VESParser scanner;
  scanner.SetData(data);
  while (scanner.FindNext()) {
    if (Header header; header.Parse(scanner.GetCurrent())) return header;
  }
  return {};
}

// The format records are the application's own, and so are in the byte order of the host.
template <class T>
T LoadFromRecord(ByteView record, size_t offset) {
  T value = 0;
  // Copying the bytes works at any alignment. The caller must have checked that the record reaches
  // past the value.
  std::memcpy(&value, record.data() + offset, sizeof value);
  return value;
}

}  // namespace

// Other object types, such as MPEG-2 video and MPEG audio, leave format_ as it is when a box is
// read.
void CMP4ESDAtom::AnalyseDecoderSpecificInfo() {
  switch (object_type_) {
    case ObjectType::kMpeg4Audio:
    case ObjectType::kMpeg2AacMain:
    case ObjectType::kMpeg2AacLowComplexity:
    case ObjectType::kMpeg2AacScalable:
      AnalyseAudioSpecificConfig();
      break;
    case ObjectType::kMpeg4Visual:
      // The headers may come with the samples instead.
      static_cast<void>(AnalyseVisualObjectLayer(nullptr));
      break;
    default:
      break;
  }
}

Status CMP4ESDAtom::AnalyseAudioStream(const StreamDescription& stream, FourCC format) {
  switch (object_type_) {
    case ObjectType::kNone:
      return AnalysePcmFormatRecord(format);
    // This object type is also used for AC-3 and uncompressed audio, so only `format` tells which
    // kind of record the information holds.
    case ObjectType::kMpeg4Audio:
      if (format == "ac-3"_4cc) return AnalyseAc3FormatRecord();
      return format == "aac "_4cc ? AnalyseAacStream(stream) : AnalysePcmFormatRecord(format);
    case ObjectType::kMpeg1Audio:
    case ObjectType::kMpeg2Audio:
      return AnalyseMPEGAudio();
    default:
      return AnalyseAacStream(stream);
  }
}

Status CMP4ESDAtom::AnalyseAacStream(const StreamDescription& stream) {
  if (decoder_specific_info_.size() < kMinAudioSpecificConfigSize) return Status::kMissing;
  // Information that begins with an ADTS header is turned into an AudioSpecificConfig, the form
  // that the analysis below reads and the box holds. This has to come before the analysis.
  if (SPL_AAC::AACHdr adts; adts.Parse(decoder_specific_info_)) {
    decoder_specific_info_ = MakeAudioSpecificConfig(adts);
  }
  AnalyseAudioSpecificConfig();
  // Needs the rate and channel count that the line before has just set.
  ChooseAacProfile(stream, format_);
  return Status::kOk;
}

// Works in two passes: the leading fields give a first answer, which the full parser then refines
// if it accepts the configuration. If it does not, the first answer stands.
void CMP4ESDAtom::AnalyseAudioSpecificConfig() {
  // The leading fields serve for the audio object types that the full parser does not take.
  constexpr uint32_t kEscapedObjectType = 31;
  SPL::BitstreamReader bits(decoder_specific_info_);
  // An escaped object type continues in six more bits, which must be passed to reach the frequency
  // index.
  if (bits.ReadBits(5) == kEscapedObjectType) bits.SkipBits(6);
  // The index is read before the call. The call gets the reader as well, because index 15 means
  // that an explicit rate follows.
  const uint32_t rate = SPL_AAC::ReadSamplingFrequency(bits, bits.ReadBits(4));
  const uint32_t channel_configuration = bits.ReadBits(4);
  // Nothing has been stored yet, so information that is too short leaves format_ untouched.
  if (bits.IsOverrun()) return;
  format_.rate = rate;
  // Four bits cannot exceed 15, so the index stays inside the table. Configuration 7 gives 8
  // channels.
  format_.channel_count = kAacChannelCounts[channel_configuration];

  SPL_AAC::AACAudioSpecificConfig config;
  if (!config.Parse(decoder_specific_info_)) return;
  format_.rate = config.sample_rate;
  // Configuration 0 means that the channels are described elsewhere in the configuration, where
  // the parser counts them.
  if (channel_configuration == 0) format_.channel_count = config.channels;
  // Decoders put parametric stereo out as two channels. Where the configuration does not say
  // whether it is present, only the frames can tell.
  if (config.ps_present_flag && format_.channel_count == 1) format_.channel_count = 2;
  format_.has_signalled_sbr = config.sbr_present_flag;
}

// `stream` only helps to fill in the aspect and the rate, and is null for a box that was read.
Status CMP4ESDAtom::AnalyseVisualObjectLayer(const StreamDescription* stream) {
  // Some files label H.264 as MPEG-4 Visual.
  if (SPL_H264::StartCodeLength(decoder_specific_info_) == sizeof(uint32_t)) return Status::kOk;

  // Only the first 128 bytes are searched; shorter information is followed by zeros.
  std::array<uint8_t, 128> head{};
  std::copy_n(decoder_specific_info_.begin(), std::min(decoder_specific_info_.size(), head.size()),
              head.begin());
  SPL_MPEG4::MPEG4Parser scanner;
  scanner.SetData(head);
  bool has_header = false;
  // The profile and the picture come from different headers, so the loop goes on after a match. If
  // a header is repeated, the last one counts.
  while (scanner.FindNext()) {
    if (SPL_MPEG4::MPEG4HdrVisObjSeqStart sequence; sequence.Parse(scanner.GetCurrent())) {
      has_header = true;
      format_.profile = sequence.profile_and_level_indication;
    } else if (MPEG4HdrVidObjLayer layer; layer.Parse(scanner.GetCurrent())) {
      has_header = true;
      const SPL::SampleAspect aspect = GetPixelAspect(layer, stream);
      format_.width = layer.video_object_layer_width;
      format_.height = layer.video_object_layer_height;
      format_.pixel_aspect_x = aspect.width;
      format_.pixel_aspect_y = aspect.height;
      format_.is_interlaced = layer.interlaced;
      format_.rate = DeriveRate(layer, stream);
    }
  }
  // One header of either class is enough, so success does not mean that the size is known.
  return has_header ? Status::kOk : Status::kReadPastBox;
}

Status CMP4ESDAtom::AnalyseMPEG2Video() {
  constexpr uint32_t kBytesPerVbvUnit = 2048;
  constexpr uint16_t kVariableBitRateDelay = 0xFFFF;
  const ByteView data = decoder_specific_info_;
  // Without headers the stream is accepted, and the buffer size and bitrates stay as they are.
  if (data.empty()) return Status::kOk;
  const auto sequence = FindFirst<SPL_VES::VESSeqHdr>(data);
  const auto extension = FindFirst<SPL_VES::VESSeqExt>(data);
  const auto picture = FindFirst<SPL_VES::VESPictureHdr>(data);
  const auto coding = FindFirst<SPL_VES::VESPictureCodingExt>(data);

  if (sequence.IsValid()) {
    format_.width = sequence.width;
    format_.height = sequence.height;
    format_.pixel_aspect_x = static_cast<uint16_t>(sequence.GetAspectNumerator());
    format_.pixel_aspect_y = static_cast<uint16_t>(sequence.GetAspectDenominator());
    // Frames per 1000 seconds: 25 frames per second give 25000.
    format_.rate = Saturate<uint32_t>(sequence.GetFrameRate() * 1000);
  }
  if (extension.IsValid()) {
    format_.profile = static_cast<uint8_t>(extension.profile);
    format_.level = static_cast<uint8_t>(extension.level);
    // One progressive flag, of the sequence or of the picture, is enough to count as not
    // interlaced.
    format_.is_interlaced = !extension.progressive_sequence && !coding.progressive_frame;
  }
  // The extension supplies the bits above the ten of the sequence header. A value of 112 without
  // extension gives 112 * 2048 = 229376 bytes.
  buffer_size_db_ = kBytesPerVbvUnit *
                    (extension.vbv_buffer_size_extension << 10 | sequence.vbv_buffer_size_value);
  max_bitrate_ = sequence.bit_rate;
  // A delay of 0xFFFF marks a variable bitrate, whose average is not known and is left at 0.
  // Otherwise the average equals the maximum.
  avg_bitrate_ = picture.vbv_delay == kVariableBitRateDelay ? 0 : max_bitrate_;
  return sequence.IsValid() || extension.IsValid() ? Status::kOk : Status::kNotFound;
}

// Reduces the information to the first frame found and describes the stream from the header of
// that frame.
Status CMP4ESDAtom::AnalyseMPEGAudio() {
  if (decoder_specific_info_.empty()) return Status::kMissing;
  SPL_AES::AESParser scanner;
  scanner.SetData(decoder_specific_info_);
  SPL_AES::AESHdr header;
  if (!scanner.FindNext() || !header.Parse(scanner.GetCurrent())) return Status::kNotFound;

  const ByteView rest = scanner.GetCurrent();
  // The header may state a length beyond the end of the data, so the cut is limited to what is
  // there.
  const ByteView frame = rest.first(std::min<size_t>(header.frame_length, rest.size()));
  // The scanner was given this same buffer, so the frame is copied before the buffer is replaced.
  // After this only `header` may be used, not the views.
  decoder_specific_info_ = Bytes(frame.begin(), frame.end());
  format_.channel_count = header.mode == SPL_AES::Mode::kSingleChannel ? 1 : 2;
  format_.rate = header.sample_rate;
  format_.sample_size = header.frame_length;
  return Status::kOk;
}

Status CMP4ESDAtom::AnalyseAc3FormatRecord() {
  constexpr size_t kRateAt = 34, kChannelCountAt = 36, kSampleSizeAt = 38;
  const ByteView record = decoder_specific_info_;
  // The sample size is a single byte at 38, so a record needs at least 39 bytes.
  if (record.size() <= kSampleSizeAt) return Status::kMalformed;
  format_.rate = LoadFromRecord<uint16_t>(record, kRateAt);
  format_.channel_count = record[kChannelCountAt];
  format_.sample_size = record[kSampleSizeAt];
  return Status::kOk;
}

Status CMP4ESDAtom::AnalysePcmFormatRecord(FourCC format) {
  struct Offsets {
    size_t rate, channel_count, sample_size;
  };
  // In both layouts the last four-byte field begins at 32, and so ends at 36.
  constexpr size_t kRecordSize = 36;
  const ByteView record = decoder_specific_info_;
  if (record.empty()) {
    // Replaces the whole of format_, so fields not named here return to their defaults.
    format_ = {.rate = 48000, .channel_count = 2, .sample_size = 16};
    return Status::kOk;
  }
  if (record.size() < kRecordSize) return Status::kMalformed;
  // "lpcm" has its own layout, with the rate at 16, the sample size at 28 and the channel count at
  // 32. The other formats have the channel count at 24, the rate at 28 and the sample size at 32.
  const Offsets at = format == "lpcm"_4cc ? Offsets{16, 32, 28} : Offsets{28, 24, 32};
  format_.rate = LoadFromRecord<uint32_t>(record, at.rate);
  format_.channel_count = LoadFromRecord<uint32_t>(record, at.channel_count);
  format_.sample_size = LoadFromRecord<uint32_t>(record, at.sample_size);
  return Status::kOk;
}
