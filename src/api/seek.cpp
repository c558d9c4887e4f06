/*
 * Turns a sample number that counts through the whole list of files into one within a single file,
 * lets that file's demuxer find the sample and its key frame, and adds the earlier files' samples
 * back on for the answer. A request for the next or previous key frame only looks it up, while a
 * plain seek also moves the parser's read position. `info` receives its results last, so a failed
 * call leaves those fields as they were.
 */
#include "api/seek.h"

#include "api/instance.h"
#include "demux/times.h"

namespace {

struct PlaceInList {
  size_t file_index = 0;
  uint64_t samples_before = 0;
};

// With own counts of 100 and 50, sample 120 is not below 100 in file 0, but 120 - 100 = 20 is
// below 50, so the result is file 1 with 100 samples before it. A file without the track counts as
// 0 samples and is passed over.
std::optional<PlaceInList> FindFileOfSample(const mp4dmux_instance_tt& instance, uint32_t track_id,
                                            uint64_t sample) {
  for (PlaceInList place; place.file_index < instance.files.size(); ++place.file_index) {
    const mp4dmux_stream_entry_tt* stream = instance.files[place.file_index].FindStream(track_id);
    const uint64_t count = stream ? stream->own_sample_count : 0;
    // The subtraction cannot wrap: `samples_before` grows by `count` only when at least that many
    // samples remain.
    if (sample - place.samples_before < count) return place;
    place.samples_before += count;
  }
  return std::nullopt;
}

// Numbers count through all files again, so sample 20 of a file with 100 samples before it is
// reported as 120. Start times get no such shift here.
void WriteSeekResult(const SeekRequest& request, uint32_t samples_before,
                     mp4dmux_seek_info_tt& info) {
  info.key_sample = samples_before + request.key_frame.sample_number;
  info.key_decode_number = samples_before + request.key_frame.decode_number;
  info.key_start_ticks = TruncateToTicks(request.key_frame.start_100ns);
  info.found_sample = samples_before + request.found.sample_number;
  info.found_decode_number = samples_before + request.found.decode_number;
  info.found_start_ticks = TruncateToTicks(request.found.start_100ns);
}

}  // namespace

bool mp4dmux_seek(mp4dmux_parser_tt& parser, mp4dmux_seek_info_tt& info, bool is_start) {
  const mp4dmux_instance_tt& instance = parser.instance;
  const mp4dmux_callbacks_tt& callbacks = instance.callbacks;
  if (!instance.HasStream(info.stream)) return callbacks.Fail("Invalid stream number");
  if (!parser.CheckAwake()) return false;
  const mp4dmux_stream_format_tt& format = instance.GetStreams()[info.stream].format;
  const auto sample = static_cast<uint64_t>(info.sample);
  // The sign is tested on the original field, since the cast turns a negative number into a huge
  // one.
  if (info.sample < 0 || sample >= format.sample_count) {
    return callbacks.Fail("Invalid seek sample");
  }
  const std::optional<PlaceInList> place = FindFileOfSample(instance, format.stream_id, sample);
  // The check above goes by the format's total, this one by the files' own counts, and the sample
  // must lie within both.
  if (!place) return callbacks.Fail("Invalid sample number");

  // Only next_key_frame sets the direction, so forward wins if both key frame fields are set.
  SeekRequest request = {.track_id = format.stream_id,
                         .sample = sample - place->samples_before,
                         .seconds = info.time_seconds,
                         .is_forward = info.next_key_frame != 0,
                         .is_at_sample = info.at_sample != 0,
                         .is_start = is_start};
  IMP4Demuxer& demuxer = *instance.files[place->file_index].demuxer;
  if (info.next_key_frame != 0 || info.previous_key_frame != 0) {
    if (Failed(demuxer.FindKeyFrame(parser.file_parser, request))) return false;
  } else {
    if (Failed(demuxer.Seek(parser.file_parser, request))) {
      return callbacks.Fail("Unable to find sample");
    }
    // Records parked before the seek belong to the old position, so the flag is cleared before the
    // parser moves.
    parser.delivery.has_parked_records = false;
    // Reading resumes at the key frame, from which decoding can start, unless the caller asked for
    // the sample itself.
    const SeekRequest::Sample& target = request.is_at_sample ? request.found : request.key_frame;
    if (!mp4dmux_set_read_position(parser, place->file_index, target.offset, target.size)) {
      return false;
    }
  }
  WriteSeekResult(request, static_cast<uint32_t>(place->samples_before), info);
  return true;
}
