/*
 * Answers seeks for the streams of a file and keeps track of where each is to be delivered from. A
 * seek finds a sample by time or number, describes it in the request and stores a position and an
 * offset through MoveTo. That offset does not filter anything until Rewind makes it the accept
 * offset; Reset lets everything through again. Clones share the record and the search tables
 * through shared pointers but have positions of their own, so one parser's seek does not move
 * another's.
 */
#include "demux/stream_info.h"

#include "demux/times.h"

namespace demux_mp4 {

CStreamInfoBase::CStreamInfoBase(StreamInfoRecord record, const TrackIndex& track)
    : record_(std::make_shared<StreamInfoRecord>(std::move(record))),
      search_(std::make_shared<TrackSearch>(track)) {}

// The position and both offsets carry over. Leaving deliverer_ out of the list gives it its null
// default, so a clone wants no data until one is attached.
CStreamInfoBase::CStreamInfoBase(const CStreamInfoBase& other)
    : record_(other.record_),
      search_(other.search_),
      position_(other.position_),
      seek_offset_(other.seek_offset_),
      accept_offset_(other.accept_offset_) {}

SeekRequest::Sample CStreamInfoBase::Describe(uint32_t number) const {
  const SampleIndexEntry& entry = GetTrack()[number];
  // Where each sample is a field, two samples make one frame: decode numbers 6 and 7 both become
  // 3. The offset, size and start remain those of the single sample.
  const uint32_t samples_per_frame = record_->has_field_pairs ? 2 : 1;
  return {.sample_number = search_->GetSampleNumber(number) / samples_per_frame,
          .decode_number = number / samples_per_frame,
          .start_100ns = SecondsTo100ns(GetTrack().GetStartSeconds(entry)),
          .offset = entry.offset,
          .size = entry.size};
}

void CStreamInfoBase::MoveTo(uint32_t position, uint64_t seek_offset) {
  position_ = position;
  seek_offset_ = seek_offset;
}

// Delivery goes in file order and takes nothing that is stored before where it begins. Begun at the
// first sample shown, or at the first decoded, it would lose what a track stores ahead of that.
Status CStreamInfoBase::GoToStart(SeekRequest& request) {
  // An empty track has no position 0 to look up, so this test must come first.
  if (GetTrack().GetCount() == 0) return Status::kNotFound;
  const uint32_t first = GetTrack().GetNumberAt(0);
  request.found = request.key_frame = Describe(first);
  MoveTo(first, request.found.offset);
  return Status::kOk;
}

std::unique_ptr<CStreamInfoBase> CStreamInfoVideo::Clone() const {
  return std::make_unique<CStreamInfoVideo>(*this);
}

std::optional<uint32_t> CStreamInfoVideo::FindSample(const SeekRequest& request) const {
  const bool field_pairs = GetRecord().has_field_pairs;
  // A time of exactly 0 counts as not given, and the search then goes by number.
  if (request.seconds > 0) return GetSearch().FindSampleByTime(request.seconds, field_pairs);
  // Requests count frames, the tables count fields: frame 5 is looked up as sample 10, and
  // Describe halves the number again for the answer.
  return GetSearch().FindSampleEntry(field_pairs ? 2 * request.sample : request.sample);
}

Status CStreamInfoVideo::Seek(SeekRequest& request) {
  const std::optional<uint32_t> found = FindSample(request);
  if (!found) return Status::kNotFound;
  const uint32_t key_frame = GetSearch().FindKeyFrameFor(*found);
  request.found = Describe(*found);
  request.key_frame = Describe(key_frame);
  // `is_at_sample` changes only the position. The offset is the lower of the two in any case,
  // because the key frame may be stored behind the sample: with the key frame at 9000 and the
  // sample at 5000, delivery has to begin at 5000 to include both.
  MoveTo(request.is_at_sample ? *found : key_frame,
         std::min(request.key_frame.offset, request.found.offset));
  return Status::kOk;
}

Status CStreamInfoVideo::FindKeyFrame(SeekRequest& request) {
  const std::optional<uint32_t> sample = FindSample(request);
  if (!sample) return Status::kNotFound;
  const std::optional<uint32_t> key_frame = request.is_forward
                                                ? GetSearch().FindNextKeyFrame(*sample)
                                                : GetSearch().FindPreviousKeyFrame(*sample);
  // There may be no key frame in the direction asked for, even though the sample itself exists.
  if (!key_frame) return Status::kNotFound;
  request.found = request.key_frame = Describe(*key_frame);
  return Status::kOk;
}

CStreamInfoCollector::CStreamInfoCollector(const CStreamInfoCollector& other) {
  streams_.reserve(other.streams_.size());
  // The streams are held by base pointer, so the virtual Clone is what keeps their derived types.
  for (const auto& stream : other.streams_) streams_.push_back(stream->Clone());
}

CStreamInfoBase* CStreamInfoCollector::FindByIndex(size_t index) const {
  return index < streams_.size() ? streams_[index].get() : nullptr;
}

CStreamInfoBase* CStreamInfoCollector::FindById(uint32_t track_id) const {
  for (const auto& stream : streams_) {
    if (stream->GetRecord().track_id == track_id) return stream.get();
  }
  return nullptr;
}

CStreamInfoBase* CStreamInfoCollector::FindByTrack(const TrackIndex& track) const {
  for (const auto& stream : streams_) {
    // Compares addresses, so `track` must be the very index that the stream refers to, not an
    // equal one.
    if (&stream->GetTrack() == &track) return stream.get();
  }
  return nullptr;
}

void CStreamInfoCollector::RewindAll() {
  // This is Reset, not Rewind: every stream accepts data from offset 0 on, while the positions of
  // the last seeks stay.
  for (const auto& stream : streams_) stream->Reset();
}

void CStreamInfoCollector::RewindActiveStreams() {
  for (const auto& stream : streams_) {
    // Streams that want no data keep their old accept offset.
    if (stream->WantsData()) stream->Rewind();
  }
}

}  // namespace demux_mp4

std::unique_ptr<demux_mp4::CStreamInfoBase> CStreamInfoAudio::Clone() const {
  return std::make_unique<CStreamInfoAudio>(*this);
}

std::optional<uint32_t> CStreamInfoAudio::FindSample(const SeekRequest& request) const {
  if (request.seconds > 0) return GetSearch().FindSampleEndingAfter(request.seconds);
  // In tracks indexed by chunk an entry is a whole chunk, so the frame asked for must first be
  // mapped to the chunk that holds it.
  return GetTrack().GetTables().is_by_chunk ? GetSearch().FindChunkOfFrame(request.sample)
                                            : GetSearch().FindSampleEntry(request.sample);
}

Status CStreamInfoAudio::Seek(SeekRequest& request) {
  const std::optional<uint32_t> found = FindSample(request);
  if (!found) return Status::kNotFound;
  request.found = request.key_frame = Describe(*found);
  // Describe has filled in chunk numbers here, but callers count in frames. If frame 1500 is asked
  // for and its chunk starts at frame 1024, the key frame becomes 1024 and the sample found 1500;
  // a seek by time gives 1024 for both. Offset and size still describe the chunk.
  if (GetTrack().GetTables().is_by_chunk) {
    const uint64_t first_frame = GetSearch().GetFirstFrame(*found);
    request.key_frame.sample_number = request.key_frame.decode_number =
        static_cast<uint32_t>(first_frame);
    request.found.sample_number = request.found.decode_number =
        static_cast<uint32_t>(request.seconds > 0 ? first_frame : request.sample);
  }
  // The position stays an index into the track's entries, thus a chunk and not a frame where the
  // track is indexed by chunk.
  MoveTo(*found, request.found.offset);
  return Status::kOk;
}

std::unique_ptr<demux_mp4::CStreamInfoBase> CStreamInfoTimecode::Clone() const {
  return std::make_unique<CStreamInfoTimecode>(*this);
}
