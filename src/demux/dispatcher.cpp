#include "demux/dispatcher.h"

#include "demux/times.h"

namespace {

constexpr int64_t kAmrFrameDuration100ns = 200'000;

}  // namespace

CMP4SendDataDispatcher::CMP4SendDataDispatcher(std::span<const TrackIndex> tracks,
                                               const demux_mp4::CStreamInfoCollector& streams,
                                               ParserOptions options)
    : continues_streams_(options.continues_streams) {
  for (const TrackIndex& track : tracks) {
    cursor_.AddTrack(track);
    routes_.push_back(MakeRoute(streams.FindByTrack(track), options));
    end_offset_ = std::max(end_offset_, track.GetEndOffset());
  }
}

CMP4SendDataDispatcher::Route CMP4SendDataDispatcher::MakeRoute(demux_mp4::CStreamInfoBase* stream,
                                                                ParserOptions options) {
  Route route{.stream = stream};
  if (!stream) return route;
  const StreamInfoRecord& record = stream->GetRecord();
  const bool has_nal_lengths = record.codec == "avc "_4cc || record.codec == "hevc"_4cc;
  if (options.start_code_form && has_nal_lengths) route.converter.emplace(record.nal_length_size);

  if (options.start_code_form && (has_nal_lengths || record.codec == "mp4 "_4cc)) {
    route.prefix = Prefix::kDecoderConfig;
  } else if (options.adts_headers && record.codec == "aac "_4cc) {
    route.prefix = Prefix::kAdtsHeader;
  } else if (options.amr_header && record.codec == "amr "_4cc) {
    route.prefix = Prefix::kAmrHeader;
  }
  return route;
}

void CMP4SendDataDispatcher::SetPosition(const TrackIndex& track, uint32_t number) {
  cursor_.MoveTo(track, number);
  is_inside_sample_ = false;
  walk_.reset();
}

void CMP4SendDataDispatcher::Rewind() {
  cursor_.Rewind();
  is_inside_sample_ = false;
  walk_.reset();
}

void CMP4SendDataDispatcher::AbandonSampleOf(const TrackIndex& track) {
  if (!is_inside_sample_ || &cursor_.GetTrack() != &track) return;
  is_inside_sample_ = false;
  cursor_.Advance();
}

void CMP4SendDataDispatcher::ForgetStreams() {
  for (Route& route : routes_) route = {};
}

Status CMP4SendDataDispatcher::Push(ParseWindow& window) {
  const uint64_t window_end = window.offset + window.size;
  if (!walk_) walk_ = Walk{.start = window.offset};
  for (; !cursor_.IsAtEnd(); cursor_.Advance()) {
    const SampleIndexEntry& entry = cursor_.GetEntry();
    if (entry.offset > window_end || (entry.offset == window_end && entry.size != 0)) {
      window.consumed = window.size;
      return Status::kOk;
    }
    Route& route = routes_[cursor_.GetTrackNumber()];
    if (CanReach(entry, window.offset) && route.stream && route.stream->Accepts(entry.offset) &&
        route.stream->WantsData()) {
      return SendSample(route, window);
    }
    is_inside_sample_ = false;
  }
  if (window.offset >= end_offset_) return Status::kEndOfData;
  window.consumed = std::min(window_end, end_offset_) - window.offset;
  return Status::kOk;
}

// From where it began, the walk leaves a sample behind only where it shares bytes with a sample
// before it, of its own track or of another, which nothing in ISO/IEC 14496-12 forbids. Such a
// sample is delivered all the same, from the bytes that are still in the buffer, or are read again.
bool CMP4SendDataDispatcher::CanReach(const SampleIndexEntry& entry, uint64_t window_offset) const {
  if (is_inside_sample_ || entry.offset >= window_offset) return true;
  if (entry.size == 0 || entry.offset < walk_->start) return false;
  return walk_->shared.Allows(GetSharedBytes(entry, window_offset), window_offset - walk_->start);
}

Status CMP4SendDataDispatcher::SendSample(Route& route, ParseWindow& window) {
  const uint32_t number = cursor_.GetNumber();
  const PieceRange range = FindPieceRange(window);
  std::span<uint8_t> bytes;
  const uint64_t expected = route.converter ? range.rest : range.size;
  RETURN_IF_FAILED(window.source.Load(range.start, range.size, expected, bytes));
  // The file has turned out shorter than the window, perhaps even in front of the sample. The next
  // window, cut to the bytes that are there, will tell.
  if (bytes.size() < range.size) return Status::kOk;
  window.consumed = range.is_behind ? 0 : range.start - window.offset;
  // Also where no byte can follow: a unit that the end of the file cuts is not converted as whole.
  if (route.converter) bytes = bytes.first(route.converter->MeasureWholeUnits(bytes, range.rest));
  if (bytes.empty() && range.rest != 0) return Status::kOk;

  const SamplePiece piece = MakePiece(route, bytes, range.rest);
  if (range.is_behind && piece.is_first) {
    walk_->shared.Take(GetSharedBytes(cursor_.GetEntry(), window.offset));
  }
  next_byte_ = range.start + bytes.size();
  window.consumed = std::max(next_byte_, window.offset) - window.offset;
  window.has_delivered = true;
  is_inside_sample_ = !piece.is_last;
  if (piece.is_last) cursor_.Advance();
  return piece.is_first ? SendFirstPiece(route, piece, number)
                        : route.stream->GetDeliverer().Deliver(piece);
}

// Where the next piece of the sample at the cursor begins, and how much of it the window reaches.
CMP4SendDataDispatcher::PieceRange CMP4SendDataDispatcher::FindPieceRange(
    const ParseWindow& window) const {
  const SampleIndexEntry& entry = cursor_.GetEntry();
  const uint64_t next = is_inside_sample_ ? next_byte_ : entry.offset;
  PieceRange range = {.is_behind = next < window.offset};
  range.start = range.is_behind ? next : std::max<uint64_t>(entry.offset, window.offset);
  range.rest = entry.GetEnd() - range.start;
  const uint64_t reach = std::min(range.rest, window.offset + window.size - range.start);
  // Bytes behind the window come in pieces that take no more memory.
  range.size = static_cast<size_t>(
      range.is_behind ? std::min<uint64_t>(reach, window.source.GetCapacity()) : reach);
  return range;
}

// Only a piece that holds the last byte of its sample ends it. A sample that the end of the file
// cuts is thus never handed over as whole: it stays open, for the file may still grow, until it is
// closed as cut.
SamplePiece CMP4SendDataDispatcher::MakePiece(Route& route, std::span<uint8_t> bytes,
                                              uint64_t rest) {
  const SampleIndexEntry& entry = cursor_.GetEntry();
  ByteView data = bytes;
  if (route.converter) {
    // Bytes that a later sample shares must stay as they are in the file.
    data =
        route.converter->ConvertNalUnitsToAnnexB(bytes, cursor_.GetNextOffset() < entry.GetEnd());
  }
  return {.data = data,
          .is_first = !is_inside_sample_,
          .is_last = bytes.size() == rest,
          .is_key_frame = entry.is_key_frame != 0};
}

Status CMP4SendDataDispatcher::CloseCutSample() {
  if (!is_inside_sample_) return Status::kOk;
  is_inside_sample_ = false;
  const demux_mp4::CStreamInfoBase* stream = routes_[cursor_.GetTrackNumber()].stream;
  cursor_.Advance();
  if (!stream || !stream->WantsData()) return Status::kOk;
  return stream->GetDeliverer().Deliver({.is_last = true, .is_cut = true});
}

Status CMP4SendDataDispatcher::SendFirstPiece(Route& route, SamplePiece piece, uint32_t number) {
  const TrackIndex& track = route.stream->GetTrack();
  const SampleIndexEntry& entry = track[number];
  piece.start_100ns = Saturate<int64_t>(SecondsTo100ns(track.GetStartSeconds(entry)));
  piece.end_100ns = SaturatingAdd(
      piece.start_100ns, Saturate<int64_t>(SecondsTo100ns(track.GetDurationSeconds(entry))));

  IMP4DataDeliverer& deliverer = route.stream->GetDeliverer();
  if (route.prefix != Prefix::kNone) {
    const SamplePiece prefix = MakePrefix(route, piece, number);
    if (!prefix.data.empty()) {
      if (const Status status = deliverer.Deliver(prefix); status != Status::kOk) return status;
      piece.is_first = false;
    }
  }
  return deliverer.Deliver(piece);
}

// What goes in front of the sample that `piece` begins; it has no data if nothing does.
SamplePiece CMP4SendDataDispatcher::MakePrefix(Route& route, const SamplePiece& piece,
                                               uint32_t number) {
  const StreamInfoRecord& record = route.stream->GetRecord();
  const TrackIndex& track = route.stream->GetTrack();
  const uint32_t description = track.GetDescriptionIndex(number);
  SamplePiece prefix = {
      .start_100ns = piece.start_100ns, .end_100ns = piece.end_100ns, .is_first = true};

  if (route.prefix == Prefix::kAdtsHeader) {
    if (route.adts_description != description) {
      route.adts_header = AdtsHeader::ForStream(record, description);
      route.adts_description = description;
    }
    if (route.adts_header) prefix.data = route.adts_header->ForFrame(track[number].size);
  } else if (route.prefix == Prefix::kAmrHeader) {
    // The header begins a file of frames (RFC 4867, 5.1). A list is one such file: only where the
    // stream has had nothing yet does the header come in front of a frame of a later file.
    const bool begins_stream = continues_streams_ ? !route.stream->GetDeliverer().HasBegun()
                                                  : number == 0 || piece.start_100ns == 0;
    if (begins_stream) prefix.data = GetAmrHeader(record.sampling_rate);
    prefix.end_100ns = SaturatingAdd(piece.start_100ns, kAmrFrameDuration100ns);
  } else if (!piece.data.empty() && (piece.is_key_frame || description != last_description_)) {
    // Not for empty samples: they cost a file nothing, and one step delivers any number of them.
    prefix.data = record.decoder_specific_info.Get(description);
    prefix.is_key_frame = true;
    last_description_ = description;
  }
  return prefix;
}
