/*
 * Sets up video and audio tracks from movie boxes, indexes the samples that a movie box or
 * fragment announces, and hands them one by one to the sender of their track. For each box the
 * order is ClearIndex, then SetUpMovie or IndexFragment, then FinishIndex, which fills the cursor
 * that Send reads. A later movie box replaces a track of the same ID in place, but adds a further
 * stream description, so the numbers of earlier streams stay valid.
 */
#include "demux/push/push_core.h"

#include "demux/fragment_indexer.h"
#include "demux/stream_builder.h"
#include "demux/table_indexer.h"
#include "demux/times.h"

namespace {

StreamInfoRecord DescribePushTrack(const CMP4TrackAtom& track, const TrackIndex& index,
                                   const FragmentSampleDefaults& defaults) {
  const SampleEntryRecord& entry = *track.GetSampleEntry(1);
  StreamInfoRecord record = DescribeTrack(track, index);
  record.codec = GetPushCodecId(entry.format, entry.object_type_indication);
  record.header_width = record.width;
  record.header_height = record.height;
  record.aspect = {entry.pixel_aspect_horizontal, entry.pixel_aspect_vertical};
  record.configuration_records.Set(1, track.GetDecoderSpecificInfo(1));
  // Without samples in the tables, as when they all come in fragments, the index has nothing to
  // measure, so the declared bit rate and default duration stand in; without a default, the
  // duration is 0.
  if (index.GetCount() == 0) {
    record.bit_rate = track.GetAverageBitrate();
    record.sample_duration_100ns = SecondsTo100ns(index.ToSeconds(defaults.duration.value_or(0)));
  }
  return record;
}

uint64_t GetMediaDurationTicks(const CMP4TrackAtom& track) {
  const CMP4MediaHeaderAtom* header = track.GetMediaHeader();
  if (!header) return 0;
  // Worked out in floating point, so the product cannot wrap around. A duration of 90000 at a time
  // scale of 30000 gives the ticks of 3 seconds.
  return Saturate<uint64_t>(static_cast<double>(header->GetDuration()) * MP4DMUX_TICKS_PER_SECOND /
                            GetTimeScale(track));
}

}  // namespace

Status PushDemuxCore::SetUpMovie(const CMP4MovieAtom& movie, uint64_t bytes_arrived) {
  // Runs before any track is set up, so that FindTrack in it still sees only the tracks of earlier
  // movie boxes.
  KeepTrackExtends(movie.GetMovieExtends());
  for (const CMP4TrackAtom* track : GetIndexableTracks(movie)) {
    // Taken before SetUpTrack passes over any track, so those count as well. The total never
    // shrinks with a later movie box.
    duration_ticks_ = std::max(duration_ticks_, GetMediaDurationTicks(*track));
    RETURN_IF_FAILED(SetUpTrack(movie, *track, bytes_arrived));
  }
  return Status::kOk;
}

// Those of tracks that only an earlier movie box has set up stay.
void PushDemuxCore::KeepTrackExtends(const CMovieExtendsAtom* extends) {
  std::erase_if(track_extends_, [this](const auto& kept) { return !FindTrack(kept.first); });
  if (!extends) return;
  for (const CTrackExtendsAtom* box : extends->GetTrackExtends()) {
    track_extends_[box->GetTrackId()] = GetTrackExtendsDefaults(extends, box->GetTrackId());
  }
}

Status PushDemuxCore::SetUpTrack(const CMP4MovieAtom& movie, const CMP4TrackAtom& track,
                                 uint64_t bytes_arrived) {
  const uint32_t track_id = track.GetTrackId();
  const FourCC handler = track.GetHandlerType();
  if (handler != "vide"_4cc && handler != "soun"_4cc) return Status::kOk;
  // At the limit, new tracks are passed over, but one that is already known can still be replaced.
  if (streams_.size() == MP4DMUX_MAX_STREAMS && !FindTrack(track_id)) return Status::kOk;

  const CMovieExtendsAtom* extends = movie.GetMovieExtends();
  if (extends && !extends->FindTrackExtends(track_id)) return Status::kMissing;
  // Checked before IndexTables, so that a claimed sample count cannot make the index grow beyond
  // what the arrived bytes allow.
  if (!Admit(CountTableEntries(track), bytes_arrived)) return Status::kMalformed;

  PushTrackState state = {.index = TrackIndex(track_id, GetTimeScale(track), {}),
                          .is_video = handler == "vide"_4cc};
  // Tables that fail cost the track its later samples, and nothing else.
  static_cast<void>(IndexTables(track, Timing::kDecoding, state.index));

  StreamInfoRecord record =
      DescribePushTrack(track, state.index, GetTrackExtendsDefaults(extends, track_id));
  state.sender = CreateDataSender(record);
  // The sender gets its own copy, so a later SetSwitches affects only tracks that are set up after
  // it.
  state.sender->SetSwitches(switches_);
  state.sender->SetConfig(record.configuration_records.Get(1));
  AddTrack(std::move(state), std::move(record));
  return Status::kOk;
}

// A track that an earlier movie box has set up is replaced, and keeps its deliverer.
void PushDemuxCore::AddTrack(PushTrackState state, StreamInfoRecord record) {
  if (PushTrackState* earlier = FindTrack(record.track_id)) {
    // Must precede the move below, which destroys the earlier sender and with it the link to the
    // deliverer.
    state.sender->AttachDeliverer(earlier->sender->GetDeliverer());
    *earlier = std::move(state);
  } else {
    tracks_.push_back(std::move(state));
  }
  if (streams_.size() < MP4DMUX_MAX_STREAMS) streams_.push_back(std::move(record));
}

Status PushDemuxCore::IndexFragment(const CMovieFragmentAtom& fragment,
                                    std::optional<uint64_t> data_start, uint64_t bytes_arrived) {
  if (!Admit(fragment.GetTrackFragmentSampleCount(), bytes_arrived)) return Status::kMalformed;
  FragmentIndexer indexer(fragment, data_start);
  for (const CTrackFragmentAtom* part : fragment.GetTrackFragments()) {
    const CTrackFragmentHeaderAtom* header = part->GetTrackFragmentHeader();
    if (!header) continue;
    FragmentSampleDefaults defaults = GetFragmentDefaults(*header);
    // Values in the fragment's own header come first; the kept ones fill in what it leaves out.
    if (const auto kept = track_extends_.find(header->GetTrackId()); kept != track_extends_.end()) {
      defaults = defaults.Or(kept->second);
    }
    defaults.description_index = 1;  // Only the first description is ever used here.
    FragmentIndexer::Target target;
    if (PushTrackState* track = FindTrack(header->GetTrackId())) {
      target = {&track->index, track->is_video};
      // Without a decode time box, the index keeps the time it has.
      if (const auto* time = part->GetDecodeTime()) {
        track->index.SetDecodeTime(time->GetBaseMediaDecodeTime());
      }
    }
    RETURN_IF_FAILED(indexer.Index(*part, defaults, target));
  }
  return Status::kOk;
}

// Bounds the memory for one box, and the work for all of them together.
bool PushDemuxCore::Admit(uint64_t sample_count, uint64_t bytes_arrived) {
  // With 1000 bytes arrived, all boxes so far may announce 1000 samples plus the allowance for 0
  // bytes. The running total survives ClearIndex, and a refused box adds nothing to it.
  if (sample_count > GetSampleAllowance(bytes_arrived) ||
      samples_admitted_ + sample_count > bytes_arrived + GetSampleAllowance(0)) {
    return false;
  }
  samples_admitted_ += sample_count;
  return true;
}

void PushDemuxCore::ClearIndex() {
  cursor_.Clear();
  for (PushTrackState& track : tracks_) track.index.Clear();
}

void PushDemuxCore::FinishIndex() {
  cursor_.Clear();
  for (PushTrackState& track : tracks_) {
    track.index.SortSampleIndex();
    // Every track is added, even one without samples, because Send uses the cursor's track number
    // as a position in tracks_.
    cursor_.AddTrack(track.index);
  }
}

Status PushDemuxCore::Send(ByteView data) {
  // The cursor must stand on a sample, and `data` must be the bytes of that sample.
  const PushTrackState& track = tracks_[cursor_.GetTrackNumber()];
  const SampleIndexEntry& entry = cursor_.GetEntry();
  return track.sender->Send({.data = data,
                             .start_seconds = track.index.GetStartSeconds(entry),
                             .duration_seconds = track.index.GetDurationSeconds(entry),
                             .is_key_frame = entry.is_key_frame || !track.is_video});
}

ByteView PushDemuxCore::GetDecoderSpecificInfoByTrack(uint32_t track_id) const {
  // Searched from the back, since a replaced track has several descriptions and the latest one
  // counts. An unknown ID gives an empty view.
  const auto found =
      std::ranges::find(streams_.rbegin(), streams_.rend(), track_id, &StreamInfoRecord::track_id);
  return found == streams_.rend() ? ByteView() : found->configuration_records.Get(1);
}

bool PushDemuxCore::AttachDeliverer(uint32_t track_id, IMP4DataDeliverer* deliverer) {
  PushTrackState* track = FindTrack(track_id);
  // Null detaches the deliverer, after which the sender drops its samples and still answers kOk.
  if (track) track->sender->AttachDeliverer(deliverer);
  return track != nullptr;
}

PushDemuxCore::PushTrackState* PushDemuxCore::FindTrack(uint32_t track_id) {
  for (PushTrackState& track : tracks_) {
    if (track.index.GetTrackId() == track_id) return &track;
  }
  return nullptr;
}
