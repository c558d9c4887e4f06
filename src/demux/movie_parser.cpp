/*
 * Turns a file into one sample index per track, its totals and its streams, in a single walk over
 * the top-level boxes. The box handlers share the movie box, the fragments that still wait and a
 * running count of samples. A fragment can be indexed only once the movie box has given its
 * tracks, and it first waits for the media data that may follow it. When the walk is over the
 * indexes are sorted, and only then are totals taken and streams built on them.
 */
#include "demux/movie_parser.h"

#include "boxes/file_type.h"
#include "boxes/opaque_atoms.h"
#include "demux/fragment_indexer.h"
#include "demux/stream_builder.h"
#include "demux/table_indexer.h"
#include "spl/saturate.h"

namespace {

// Sets `box` only if it was read whole.
template <class Box>
Status ReadWhole(const CMP4BaseAtom& header, CMP4BaseStream& stream, std::unique_ptr<Box>& box) {
  auto read = std::make_unique<Box>();
  const Status status = read->ReadBody(header, stream);
  if (status == Status::kOk) box = std::move(read);
  return status;
}

// The end of the sample that is shown last among those of the fragments.
double GetFragmentsEndSeconds(const TrackIndex& track) {
  // Ends need not rise with the sample number, so each is compared: of ends at 1000, 4000 and 2000
  // units the second wins. The test of `last` lets the first sample through even if its end is not
  // above the initial 0.
  const SampleIndexEntry* last = nullptr;
  int64_t last_end = 0;
  for (uint32_t number = track.GetTables().count; number < track.GetCount(); ++number) {
    const SampleIndexEntry& entry = track[number];
    const auto end = SaturatingAdd<int64_t>(entry.start_units, entry.duration_units);
    if (last && end <= last_end) continue;
    last = &entry;
    last_end = end;
  }
  return last ? track.GetEndSeconds(*last) : 0;
}

}  // namespace

Status CMP4MovieParser::Parse(IMP4DataReader& reader, demux_mp4::CStreamInfoCollector& streams,
                              MovieFileInfo& info) {
  CMP4BaseStream stream;
  RETURN_IF_FAILED(stream.OpenReader(&reader));
  // Needed before the walk: it limits the number of samples and marks where the runs of a last
  // fragment must end.
  file_size_ = reader.GetSize();
  RETURN_IF_FAILED(BuildSampleIndex(stream));
  info = GetFileInfo();
  AnalyzedFile file(stream);
  for (size_t i = 0; i < tracks_.size(); ++i) {
    RETURN_IF_FAILED(BuildStream(*tracks_[i], index_[i], file, streams));
  }
  return Status::kOk;
}

// The walk indexes each box that has samples as it comes to it.
Status CMP4MovieParser::BuildSampleIndex(CMP4BaseStream& stream) {
  RETURN_IF_FAILED(ReadTopLevelBoxes(stream));
  if (!movie_ || entry_count_ == 0) return Status::kMalformed;
  // Fragments can add samples up to the end of the walk, so sorting waits until then.
  for (TrackIndex& track : index_) track.SortSampleIndex();
  return Status::kOk;
}

Status CMP4MovieParser::ReadTopLevelBoxes(CMP4BaseStream& stream) {
  Status status = Status::kOk;
  // An early stop comes right after a movie or media data box, whose handler has by then indexed
  // the fragment before it. So only the end of the file can leave one in last_fragment_.
  while (status == Status::kOk && !(stops_early_ && movie_ && media_start_)) {
    status = ReadTopLevelBox(stream);
  }
  if (status == Status::kEndOfData && movie_ && last_fragment_) {
    RETURN_IF_FAILED(IndexFragment({std::move(last_fragment_), std::nullopt, true}));
  }
  return status;
}

Status CMP4MovieParser::ReadTopLevelBox(CMP4BaseStream& stream) {
  CMP4BaseAtom header;
  if (const Status status = header.Read(stream); status != Status::kOk) {
    // Any failure to read a header becomes kMissing, but the end of the data passes through
    // unchanged, as ReadTopLevelBoxes needs it to index the last fragment.
    return Failed(status) ? Status::kMissing : status;
  }
  switch (header.GetType()) {
    case "ftyp"_4cc:
      return ReadFileTypeBox(header, stream);
    case "pdin"_4cc:
      return CreateDownloadInfoBox(header, stream);
    case "moov"_4cc:
      return CreateMovieBox(header, stream);
    case "moof"_4cc:
      return CreateFragmentBox(header, stream);
    case "mdat"_4cc:
      return CreateMediaDataBox(header, stream);
    case "uuid"_4cc:
      return CMP4ExtendedAtom().ReadBody(header, stream);
    default:
      return CMP4UnknownAtom().ReadBody(header, stream);
  }
}

Status CMP4MovieParser::ReadFileTypeBox(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  CMP4FileTypeAtom box;
  const Status status = box.ReadBody(header, stream);
  // Takes effect for boxes read from here on, since the movie and fragment handlers pass settings_
  // on just before they read.
  settings_.major_brand = box.GetMajorBrand();
  return status;
}

Status CMP4MovieParser::CreateDownloadInfoBox(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  std::unique_ptr<CProgressiveDownloadInfAtom> box;
  const Status status = ReadWhole(header, stream, box);
  if (!download_info_) download_info_ = std::move(box);
  return status;
}

Status CMP4MovieParser::CreateMovieBox(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  CMP4BaseAtom::SetSettings(settings_);
  std::unique_ptr<CMP4MovieAtom> box;
  const Status status = ReadWhole(header, stream, box);
  // A second movie box is read but dropped, because tracks_ points into the first one.
  if (!box || movie_) return status;
  movie_ = std::move(box);
  RETURN_IF_FAILED(IndexTracks());
  return IndexFragments(std::nullopt);
}

Status CMP4MovieParser::CreateFragmentBox(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  CMP4BaseAtom::SetSettings(settings_);
  std::unique_ptr<CMovieFragmentAtom> box;
  const Status status = ReadWhole(header, stream, box);
  if (!box) return status;
  // If no media data came since the last fragment, that one is settled here without a data start,
  // before last_fragment_ is overwritten. A new box that was not read whole has already returned
  // above, and leaves the older one in place.
  RETURN_IF_FAILED(IndexFragments(std::nullopt));
  last_fragment_ = std::move(box);
  return Status::kOk;
}

Status CMP4MovieParser::CreateMediaDataBox(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  CMP4MediaDataAtom box;
  const Status status = box.ReadBody(header, stream);
  const uint64_t start = box.GetDataPosition();
  if (!media_start_) media_start_ = start;
  media_end_ = std::max(media_end_, SaturatingAdd(start, box.GetDataSize()));
  // Comes before the status of the body is returned, so that a fragment whose media data is cut
  // short is still indexed.
  RETURN_IF_FAILED(IndexFragments(start));
  return status;
}

// Holds the samples that a box claims against the file, before memory is spent on them.
Status CMP4MovieParser::CountIndexEntries(uint64_t count) {
  // The total runs on over all tables and fragments, so the limit holds for the whole file.
  // Saturation keeps a huge claim from wrapping round to a small total.
  entry_count_ = SaturatingAdd(entry_count_, count);
  return entry_count_ <= GetSampleAllowance(file_size_) ? Status::kOk : Status::kMalformed;
}

// A track whose tables fail keeps the samples before the failure; only the last one fails the file.
Status CMP4MovieParser::IndexTracks() {
  tracks_ = GetIndexableTracks(*movie_);
  for (const CMP4TrackAtom* track : tracks_) {
    RETURN_IF_FAILED(CountIndexEntries(CountTableEntries(*track)));
  }
  Status status = Status::kOk;
  for (const CMP4TrackAtom* track : tracks_) {
    // Added even if its tables then fail, which keeps index_ in step with tracks_. It grows only
    // here, for the one movie box, so references that the streams take later stay valid.
    index_.emplace_back(track->GetTrackId(), GetTimeScale(*track), allocator_);
    status = IndexTables(*track, Timing::kPresentation, index_.back());
  }
  return status;
}

// Each fragment is indexed as soon as it can be and then let go, so that the next takes its memory.
Status CMP4MovieParser::IndexFragments(std::optional<uint64_t> data_start) {
  // The data start belongs to the last fragment alone, and those already waiting keep their own.
  // The move leaves last_fragment_ null, so a second media data box does not queue it again.
  if (last_fragment_) waiting_fragments_.push_back({std::move(last_fragment_), data_start});
  if (!movie_) return Status::kOk;
  for (const Fragment& fragment : waiting_fragments_) RETURN_IF_FAILED(IndexFragment(fragment));
  waiting_fragments_.clear();
  return Status::kOk;
}

Status CMP4MovieParser::IndexFragment(const Fragment& fragment) {
  RETURN_IF_FAILED(CountIndexEntries(fragment.box->GetTrackFragmentSampleCount()));
  FragmentIndexer indexer = fragment.is_last
                                ? FragmentIndexer::ForLastFragment(*fragment.box, file_size_)
                                : FragmentIndexer(*fragment.box, fragment.data_start);
  for (const CTrackFragmentAtom* part : fragment.box->GetTrackFragments()) {
    const CTrackFragmentHeaderAtom* header = part->GetTrackFragmentHeader();
    if (!header) return Status::kMissing;
    FragmentIndexer::Target target;
    const auto track = std::ranges::find(index_, header->GetTrackId(), &TrackIndex::GetTrackId);
    // For a track that is not indexed the target stays null: the indexer passes its samples over
    // but still moves its cursor, from which the next track fragment may start.
    if (track != index_.end()) {
      target = {&*track, tracks_[track - index_.begin()]->GetHandlerType() == "vide"_4cc};
      if (const auto* time = part->GetDecodeTime()) {
        track->PlaceFragment(time->GetBaseMediaDecodeTime());
      }
    }
    // Values in the "tfhd" go before those of the "trex", which fill the gaps.
    const FragmentSampleDefaults defaults = GetFragmentDefaults(*header).Or(
        GetTrackExtendsDefaults(movie_->GetMovieExtends(), header->GetTrackId()));
    RETURN_IF_FAILED(indexer.Index(*part, defaults, target));
  }
  return Status::kOk;
}

MovieFileInfo CMP4MovieParser::GetFileInfo() const {
  MovieFileInfo info = {.media_start = media_start_.value_or(0), .media_end = media_end_};
  const uint32_t estimate = EstimateLargestSample();
  for (size_t i = 0; i < tracks_.size(); ++i) {
    const TrackIndex& track = index_[i];
    info.tracks.push_back({.track_id = track.GetTrackId(),
                           .handler = tracks_[i]->GetHandlerType(),
                           .codec = tracks_[i]->GetSampleEntry(1)->format,
                           .sample_count = track.GetSampleCount(),
                           .bytes = track.GetTotalBytes(),
                           .duration_seconds = track.GetTotalSeconds(),
                           .largest_sample = track.GetLargestSample()});
    if (track.GetTables().bytes == 0 && !track.GetTables().is_by_chunk) {
      info.tracks.back().largest_sample = std::max(track.GetLargestSample(), estimate);
    }
    info.duration_seconds =
        std::max({info.duration_seconds, track.ToSeconds(track.GetTables().duration_units),
                  GetFragmentsEndSeconds(track)});
    // Samples behind the end of a file that is cut or still growing lie in media data that the
    // walk has not reached yet.
    if (track.GetEndOffset() > file_size_) {
      info.media_end = std::max(info.media_end, track.GetEndOffset());
    }
  }
  return info;
}

// For a track whose tables hold no data: what arrives while a download waits to start playing.
uint32_t CMP4MovieParser::EstimateLargestSample() const {
  if (!download_info_ || download_info_->GetPairs().empty()) return 0;
  double rates = 0;
  double delays_ms = 0;
  for (const auto& pair : download_info_->GetPairs()) {
    rates += pair.rate;
    delays_ms += pair.initial_delay;
  }
  const auto count = static_cast<double>(download_info_->GetPairs().size());
  // Mean delay times mean rate: pairs of 100000 bytes/s with 2000 ms and 300000 bytes/s with 4000
  // ms give 3 s times 200000, or 600000 bytes.
  return Saturate<uint32_t>(delays_ms / count / 1000 * (rates / count));
}
