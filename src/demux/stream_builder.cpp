/*
 * Turns one indexed track into a stream record and, if its format is known, into a stream in the
 * collector. BuildStream has DescribeTrack fill in what the boxes and the index say, then picks
 * the video, audio or timecode path by the handler. Each path completes the same record through
 * the AnalysisContext, which refers to it rather than copying it, and runs the sample analysis.
 * Registration moves the record away, so it has to be the last step, and a failure before it
 * leaves the collector as it was.
 */
#include "demux/stream_builder.h"

#include <cmath>
#include <map>

#include "boxes/entries/ac3_configuration.h"
#include "demux/sample_analysis.h"
#include "demux/table_indexer.h"
#include "demux/times.h"

namespace {

// Only the low two bits count: a stored 3 means lengths of 4 bytes, and 0xFF gives 4 as well.
uint8_t GetNalLengthSize(const SampleEntryRecord& entry) {
  return static_cast<uint8_t>((entry.length_size_minus_one & 3) + 1);
}

// The sound entries of AMR and AC-3 hold fixed values, not those of the stream.
void DescribeSound(const CMP4SampleDescriptionAtom& description, StreamInfoRecord& record) {
  const SampleEntryRecord& entry = *description.GetEntry(1);
  const auto set = [&record](double rate, uint32_t channels) {
    record.sampling_rate = rate;
    record.channel_count = static_cast<uint8_t>(channels);
  };
  // Without its own box an AC-3 or E-AC-3 entry falls through to the last branch below and keeps
  // the values of the entry.
  const auto* ac3 = description.GetLatest<CAC3SpecificBoxAtom>();
  const auto* eac3 = description.GetLatest<CEC3SpecificBoxAtom>();
  if (entry.format == "samr"_4cc) {
    set(8000, 1);
  } else if (entry.format == "sawb"_4cc) {
    set(16000, 1);
  } else if (entry.format == "ac-3"_4cc && ac3) {
    set(ac3->GetSamplingRate(), ac3->GetChannelCount());
  } else if (entry.format == "ec-3"_4cc && eac3) {
    set(eac3->GetSamplingRate(), eac3->GetChannelCount());
  } else {
    set(entry.rate, entry.channel_count);
  }
  record.bits_per_sample = GetBitsPerSample(entry);
}

void CopyVideoConfigurations(const CMP4SampleDescriptionAtom& description,
                             StreamInfoRecord& record) {
  // Any number of boxes may answer with the parameter sets of one "hvcC".
  std::map<const uint8_t*, uint32_t> first_indexes;
  // Both counts bound the loop, so each index has an entry as well as a configuration.
  const size_t count =
      std::min<size_t>(description.GetEntryCount(), description.GetConfigurationCount());
  for (uint32_t index = 1; index <= count; ++index) {
    record.configuration_records.Set(index, description.GetConfigurationRecord(index));
    const ByteView info = description.GetDecoderSpecificInfo(index);
    // Blocks are told apart by address, not by content. If descriptions 1 and 2 both answer with
    // the same address, 2 shares the block of 1; equal bytes stored in two places are copied
    // twice.
    if (const auto [first, is_new] = first_indexes.try_emplace(info.data(), index); is_new) {
      record.decoder_specific_info.Set(index, info);
    } else {
      record.decoder_specific_info.Share(index, first->second);
    }
  }
}

Status FillVideoStreamInfo(const CMP4TrackAtom& track, const AnalysisContext& context) {
  StreamInfoRecord& record = context.record;
  const SampleEntryRecord& entry = context.entry;
  if (const CMP4TrackHeaderAtom* header = track.GetTrackHeader()) {
    // The header holds 16.16 fixed-point numbers, so 0x07800000 becomes 1920, and any fraction is
    // dropped.
    record.header_width = header->GetWidth() >> 16;
    record.header_height = header->GetHeight() >> 16;
  }
  record.aspect = ComputeDisplayAspectRatio(
      entry.width, entry.height, {entry.pixel_aspect_horizontal, entry.pixel_aspect_vertical});
  // Rounds the average to whole units of 100 ns, with halves going up: 333666.67 becomes 333667.
  record.sample_duration_100ns = std::floor(record.sample_duration_100ns + 0.5);
  // The result of the lookup is used without a null check, which relies on BuildVideoStreams
  // having turned away formats that are not video.
  record.profile = FindSampleFormat(entry.format)->dv_profile;
  // A nonzero length size marks the H.264 and HEVC streams, as DescribeTrack sets it for no
  // others. Their profile comes from the entry and replaces the one just taken from the format
  // table.
  if (record.nal_length_size != 0) {
    record.profile = static_cast<uint8_t>(entry.profile);
    record.level = static_cast<uint8_t>(entry.level);
  }

  CopyVideoConfigurations(*track.GetSampleDescription(), record);
  RETURN_IF_FAILED(AnalyzeVideoFormat(context));
  // If either side is still zero after the analysis, both are taken from the entry, so the two
  // always come from one source. The lower bound of 1 keeps a zero out of the record even where
  // the entry has one too.
  if (record.width == 0 || record.height == 0) {
    record.width = std::max<uint32_t>(entry.width, 1);
    record.height = std::max<uint32_t>(entry.height, 1);
  }
  return Status::kOk;
}

Status FillAudioStreamInfo(const CMP4TrackAtom& track, const AnalysisContext& context) {
  // Only the first description's configuration is kept for sound, whereas video keeps one for each
  // description.
  context.record.configuration_records.Set(1, track.GetConfigurationRecord(1));
  return AnalyzeAudioFormat(context);
}

Status FillTimecodeStreamInfo(const AnalysisContext& context) {
  StreamInfoRecord& record = context.record;
  record.codec = "tmcd"_4cc;
  record.sample_duration_100ns = 0;
  // A timecode stream is one sample that states the first frame; seeking goes there.
  record.sample_count = 1;
  const TrackIndex& index = context.track;
  // Replaces the total that BuildStream set with the duration of the first entry alone. An empty
  // index has no entry 0 to ask, hence the test.
  record.duration_seconds =
      index.GetCount() != 0 ? index.GetDurationSeconds(index.GetEntryAt(0)) : 0;
  record.timecode_flags = context.entry.timecode_flags;
  record.timecode_time_scale = context.entry.time_scale;
  record.timecode_frame_duration = context.entry.frame_duration;
  record.timecode_number_of_frames = context.entry.number_of_frames;
  return AnalyzeTimecodeFormat(context);
}

// The context is const, but its record is a reference, so the move empties the record that
// BuildStream owns. Nothing may read that record afterwards.
template <class Stream>
void RegisterStreamInfo(const AnalysisContext& context, demux_mp4::CStreamInfoCollector& streams) {
  streams.Add(std::make_unique<Stream>(std::move(context.record), context.track));
}

Status BuildVideoStreams(const CMP4TrackAtom& track, const AnalysisContext& context,
                         demux_mp4::CStreamInfoCollector& streams) {
  // A format that is not known is no error: the track gets no stream, and the caller can go on
  // with the others.
  if (!IsVideoFormat(context.entry.format)) return Status::kOk;
  RETURN_IF_FAILED(FillVideoStreamInfo(track, context));
  RegisterStreamInfo<demux_mp4::CStreamInfoVideo>(context, streams);
  return Status::kOk;
}

Status BuildAudioStreams(const CMP4TrackAtom& track, const AnalysisContext& context,
                         demux_mp4::CStreamInfoCollector& streams) {
  if (!IsAudioFormat(context.entry.format)) return Status::kOk;
  RETURN_IF_FAILED(FillAudioStreamInfo(track, context));
  RegisterStreamInfo<CStreamInfoAudio>(context, streams);
  return Status::kOk;
}

Status BuildTimecodeStreams(const AnalysisContext& context,
                            demux_mp4::CStreamInfoCollector& streams) {
  // There is no format check here, as BuildStream comes this way only for the "tmcd" handler.
  RETURN_IF_FAILED(FillTimecodeStreamInfo(context));
  RegisterStreamInfo<CStreamInfoTimecode>(context, streams);
  return Status::kOk;
}

}  // namespace

// The track must have a first sample entry, which is read without a check. Both sets of
// configurations are given the allocator of the index.
StreamInfoRecord DescribeTrack(const CMP4TrackAtom& track, const TrackIndex& index) {
  const SampleEntryRecord& entry = *track.GetSampleEntry(1);
  StreamInfoRecord record = {.track_id = track.GetTrackId(),
                             .handler = track.GetHandlerType(),
                             .codec = GetCodecCode(entry.format, entry.object_type_indication),
                             .sample_count = index.GetSampleCount(),
                             .sample_duration_100ns = SecondsTo100ns(index.GetAverageSeconds()),
                             .bit_rate = index.GetAverageBitRate(),
                             .decoder_specific_info = DecoderConfigs(index.GetAllocator()),
                             .configuration_records = DecoderConfigs(index.GetAllocator())};
  if (record.IsVideo()) {
    record.width = entry.width;
    record.height = entry.height;
    // H.264 is recognised by the format of the entry, HEVC by the codec code derived from it. For
    // other video the length size stays 0.
    if (entry.format == "avc1"_4cc || entry.format == "h264"_4cc || record.codec == "hevc"_4cc) {
      record.nal_length_size = GetNalLengthSize(entry);
    }
  } else if (record.IsAudio()) {
    DescribeSound(*track.GetSampleDescription(), record);
    if (const auto* header = track.GetMediaHeader()) record.language = header->GetLanguage();
  }
  return record;
}

Status BuildStream(const CMP4TrackAtom& track, const TrackIndex& index, AnalyzedFile& file,
                   demux_mp4::CStreamInfoCollector& streams) {
  StreamInfoRecord record = DescribeTrack(track, index);
  record.duration_seconds = index.GetTotalSeconds();
  // A track without samples keeps a first start of 0, since there is no entry 0 to read.
  if (index.GetCount() != 0) {
    record.first_start_seconds = Saturate<int64_t>(index.GetStartSeconds(index.GetEntryAt(0)));
  }

  const AnalysisContext context = {record, *track.GetSampleEntry(1), index, file};
  if (record.IsVideo()) return BuildVideoStreams(track, context, streams);
  if (record.IsAudio()) return BuildAudioStreams(track, context, streams);
  // Any other handler ends in success without a stream.
  return record.handler == "tmcd"_4cc ? BuildTimecodeStreams(context, streams) : Status::kOk;
}
