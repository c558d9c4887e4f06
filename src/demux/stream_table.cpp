/*
 * Translates one StreamInfoRecord into an entry that holds the same stream for two families of
 * application records, `format` and `info`. A lookup by handler and codec gives the type and the
 * code. The fields that need no known type are set first, then the common ones, then those of
 * video, audio or timecode, and last the copies of the decoder configuration, the one step that
 * reports failure. Those copies belong to the entry, and the records only point to them.
 */
#include "demux/stream_table.h"

#include <algorithm>

#include "boxes/entries/formats.h"
#include "demux/times.h"

namespace {

// The defaults are also the answer for a codec that no table lists. Only `type` tells whether a
// codec is known: "hevc" and "dvh2" have a type and yet MP4DMUX_CODE_NONE.
struct StreamType {
  FourCC codec = 0;
  uint32_t type = MP4DMUX_TYPE_UNKNOWN;
  uint32_t code = MP4DMUX_CODE_NONE;
};

// The type decides whether a stream gets a PCM converter: "sowt" and "twos" map to PCM and formats
// such as "in24" to LPCM, and IsPcm accepts both.
constexpr StreamType kAudioTypes[] = {
    {"aac "_4cc, MP4DMUX_TYPE_AAC, MP4DMUX_CODE_AAC},
    {"ac-3"_4cc, MP4DMUX_TYPE_AC3, MP4DMUX_CODE_AC3},
    {"ec-3"_4cc, MP4DMUX_TYPE_EAC3, MP4DMUX_CODE_EAC3},
    {"amr "_4cc, MP4DMUX_TYPE_AMR, MP4DMUX_CODE_AMR},
    {"dtsc"_4cc, MP4DMUX_TYPE_DTS, MP4DMUX_CODE_DTS},
    {"mp3 "_4cc, MP4DMUX_TYPE_MPEG_AUDIO, MP4DMUX_CODE_MPEG_AUDIO},
    {"alaw"_4cc, MP4DMUX_TYPE_ALAW, MP4DMUX_CODE_ALAW},
    {"ulaw"_4cc, MP4DMUX_TYPE_ULAW, MP4DMUX_CODE_ULAW},
    {"sowt"_4cc, MP4DMUX_TYPE_PCM, MP4DMUX_CODE_PCM},
    {"twos"_4cc, MP4DMUX_TYPE_PCM, MP4DMUX_CODE_PCM},
    {"fl32"_4cc, MP4DMUX_TYPE_LPCM, MP4DMUX_CODE_LPCM},
    {"fl64"_4cc, MP4DMUX_TYPE_LPCM, MP4DMUX_CODE_LPCM},
    {"in24"_4cc, MP4DMUX_TYPE_LPCM, MP4DMUX_CODE_LPCM},
    {"in32"_4cc, MP4DMUX_TYPE_LPCM, MP4DMUX_CODE_LPCM},
    {"lpcm"_4cc, MP4DMUX_TYPE_LPCM, MP4DMUX_CODE_LPCM},
    {"raw "_4cc, MP4DMUX_TYPE_LPCM, MP4DMUX_CODE_LPCM},
    {"ms\0\x02"_4cc, MP4DMUX_TYPE_MS_ADPCM, MP4DMUX_CODE_MS_ADPCM},
    {"ms\0\x11"_4cc, MP4DMUX_TYPE_IMA_ADPCM, MP4DMUX_CODE_IMA_ADPCM},
};

// Codecs may share a type and differ in code: "avc " and "h264" are both MP4DMUX_TYPE_AVC, with a
// code each.
constexpr StreamType kVideoTypes[] = {
    {"mpg1"_4cc, MP4DMUX_TYPE_MPEG1_VIDEO, MP4DMUX_CODE_MPEG_VIDEO},
    {"mpg2"_4cc, MP4DMUX_TYPE_MPEG2_VIDEO, MP4DMUX_CODE_MPEG_VIDEO},
    {"mp4 "_4cc, MP4DMUX_TYPE_MPEG4_VIDEO, MP4DMUX_CODE_MPEG4_VIDEO},
    {"h263"_4cc, MP4DMUX_TYPE_H263, MP4DMUX_CODE_H263},
    {"avc "_4cc, MP4DMUX_TYPE_AVC, MP4DMUX_CODE_AVC},
    {"h264"_4cc, MP4DMUX_TYPE_AVC, MP4DMUX_CODE_H264},
    {"ai5p"_4cc, MP4DMUX_TYPE_AVC, MP4DMUX_CODE_H264},
    {"hevc"_4cc, MP4DMUX_TYPE_HEVC, MP4DMUX_CODE_NONE},
    {"AVd1"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_AVD1},
    {"dvh2"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_NONE},
    {"dvh3"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DVH3},
    {"dvh5"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DVH5},
    {"dvh6"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DVH6},
    {"dvc "_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DVC},
    {"dvcp"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DVCP},
    {"dv5n"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DV5N},
    {"dv5p"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DV5P},
    {"dvhp"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DVHP},
    {"dvhq"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DVHQ},
    {"dvpp"_4cc, MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DVPP},
    {"jp2c"_4cc, MP4DMUX_TYPE_JPEG2000, MP4DMUX_CODE_JPEG2000},
    {"AVdn"_4cc, MP4DMUX_TYPE_VC3, MP4DMUX_CODE_VC3},
};

constexpr uint16_t kMpegAudioProfile = 3;
// Keeps a duration that is a whole number of ticks from being rounded to just below it.
constexpr double kRoundingAllowance = 1e-6;

// A timecode track is known by its handler, whatever its codec. Any other record that is neither
// video nor audio leaves the span empty, so the search yields the unknown type.
StreamType FindStreamType(const StreamInfoRecord& record) {
  if (record.handler == "tmcd"_4cc) return {.type = MP4DMUX_TYPE_TIMECODE};
  std::span<const StreamType> types;
  if (record.IsVideo()) types = kVideoTypes;
  if (record.IsAudio()) types = kAudioTypes;
  const auto found = std::ranges::find(types, record.codec, &StreamType::codec);
  return found == types.end() ? StreamType() : *found;
}

// Turns five bits into a lowercase letter, 1 being "a". The language "eng" is packed as 0x15C7:
// its five-bit groups are 5, 14 and 7, which give 0x65, 0x6E and 0x67. The mask drops the bits of
// the letters before.
uint16_t UnpackLetter(uint32_t bits) { return static_cast<uint16_t>(0x60 | (bits & 0x1F)); }

void FillVideo(const StreamInfoRecord& record, mp4dmux_stream_entry_tt& entry) {
  // The duration is cut to a whole number after the allowance is added, so 333666.9999999 becomes
  // 333667 and not 333666.
  entry.specific_format.video = {
      .profile = record.profile,
      .level = record.level,
      .bit_rate = record.bit_rate,
      .frame_duration_100ns = Saturate<int64_t>(record.sample_duration_100ns + kRoundingAllowance),
      .width = record.width,
      .height = record.height,
      .aspect_horizontal = record.aspect.horizontal,
      .aspect_vertical = record.aspect.vertical,
      .picture_structure =
          record.is_interlaced ? MP4DMUX_PICTURE_INTERLACED : MP4DMUX_PICTURE_PROGRESSIVE,
      .nal_length_size = record.nal_length_size};
  entry.info.video_bit_rate = record.bit_rate;
}

void FillAudio(const StreamInfoRecord& record, mp4dmux_stream_entry_tt& entry) {
  const auto rate = Saturate<uint32_t>(record.sampling_rate);
  entry.specific_format.audio = {
      .profile = record.codec == "mp3 "_4cc ? kMpegAudioProfile : uint16_t{record.profile},
      .channel_count = record.channel_count,
      .sample_rate = rate,
      .bit_rate = record.bit_rate,
      .bits_per_sample = record.bits_per_sample,
      .language = {UnpackLetter(record.language >> 10), UnpackLetter(record.language >> 5),
                   UnpackLetter(record.language)}};
  stream_info_struct& info = entry.info;
  info.bits_per_sample = static_cast<uint8_t>(record.bits_per_sample);
  info.sample_rate = rate;
  info.audio_bit_rate = record.bit_rate;
  // For compressed audio the PCM fields keep the zeros of a new entry.
  if (IsUncompressedAudioFormat(record.codec)) {
    info.pcm_bits_per_sample = info.bits_per_sample;
    info.pcm_sample_rate = rate;
    info.pcm_channel_count = record.channel_count;
  }
}

// Reached with a known type only for the "tmcd" handler, since FindStreamType finds nothing else
// for a record that is neither video nor audio.
void FillTimecode(const StreamInfoRecord& record, mp4dmux_stream_entry_tt& entry) {
  entry.specific_format.timecode = {.flags = record.timecode_flags,
                                    .time_scale = record.timecode_time_scale,
                                    .frame_duration = record.timecode_frame_duration,
                                    .number_of_frames = record.timecode_number_of_frames};
}

bool CopyConfigurations(const StreamInfoRecord& record, const mp4dmux_callbacks_tt& callbacks,
                        mp4dmux_stream_entry_tt& entry) {
  mp4dmux_stream_format_tt& format = entry.format;
  // Must come before the bytes are copied: replacing the containers later would drop what the
  // records point to.
  entry.decoder_config = AppBytes(callbacks);
  entry.decoder_specific_info = AppBytes(callbacks);

  const ByteView config = record.configuration_records.Get(1);
  // Returning here leaves the pointers and sizes unset, so no record states a size without bytes
  // behind it. The decoder-specific info is then not tried either.
  if (!TryAssign(entry.decoder_config, config)) {
    return callbacks.Fail("Unable to allocate %d bytes for decoder config info",
                          static_cast<int>(config.size()));
  }
  // Taken only now, since the assignment may allocate. Both families share these bytes.
  format.decoder_config = entry.info.decoder_config = entry.decoder_config.data();
  format.decoder_config_size = static_cast<uint16_t>(config.size());
  entry.info.decoder_config_size = static_cast<uint32_t>(config.size());

  const ByteView specific_info = record.decoder_specific_info.Get(1);
  if (!TryAssign(entry.decoder_specific_info, specific_info)) {
    return callbacks.Fail("Unable to allocate %d bytes for raw decoder config info",
                          static_cast<int>(specific_info.size()));
  }
  format.decoder_specific_info = entry.decoder_specific_info.data();
  format.decoder_specific_info_size = static_cast<uint32_t>(specific_info.size());
  return true;
}

}  // namespace

uint32_t mp4dmux_get_stream_type(const StreamInfoRecord& record) {
  return FindStreamType(record).type;
}

bool mp4dmux_fill_stream_format(const StreamInfoRecord& record,
                                const mp4dmux_callbacks_tt& callbacks,
                                mp4dmux_stream_entry_tt& entry) {
  mp4dmux_stream_format_tt& format = entry.format;
  stream_info_struct& info = entry.info;
  format.stream_id = info.stream_id = record.track_id;
  format.display_width = record.header_width;
  format.display_height = record.header_height;
  info.width = record.width;
  info.height = record.height;
  info.channel_count = record.channel_count;

  const StreamType type = FindStreamType(record);
  // A codec without a type is no error. In a new entry the pointer to the specific format then
  // stays null, and the counts and durations stay 0.
  if (type.type == MP4DMUX_TYPE_UNKNOWN) return true;
  format.stream_type = type.type;
  info.code = type.code;
  format.format = &entry.specific_format;
  format.sample_count = info.sample_count = entry.own_sample_count = record.sample_count;
  format.duration_seconds = info.duration_seconds = record.duration_seconds;
  format.start_seconds = record.first_start_seconds;
  // At 25 pictures a second, 400,000 units of 100 ns make 1,080,000 ticks. Beyond about 159
  // seconds the 32 bits are full, and the value stays at their maximum.
  info.frame_duration_ticks =
      Saturate<uint32_t>(record.sample_duration_100ns * kTicksPer100ns + kRoundingAllowance);
  if (record.IsVideo()) {
    FillVideo(record, entry);
  } else if (record.IsAudio()) {
    FillAudio(record, entry);
  } else {
    FillTimecode(record, entry);
  }
  // IsPcm reads `format.stream_type`, so this has to follow its assignment.
  if (entry.IsPcm()) {
    entry.pcm_converter =
        mp4dmux_select_pcm_converter(record.bits_per_sample, record.configuration_records.Get(1));
  }
  return CopyConfigurations(record, callbacks, entry);
}
