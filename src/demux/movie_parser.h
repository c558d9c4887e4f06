#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "boxes/fragments/movie_fragment.h"
#include "boxes/movie.h"
#include "boxes/progressive_download.h"
#include "demux/file_info.h"
#include "demux/stream_info.h"

// Turns one file into its sample index and its streams.
class CMP4MovieParser {
 public:
  // With `stops_early`, the walk ends once it has met both a movie box and media data.
  CMP4MovieParser(const mp4dmux_callbacks_tt& callbacks, bool stops_early)
      : allocator_(callbacks), stops_early_(stops_early) {}

  // Once. The streams refer to the index, and so must not outlive the parser.
  Status Parse(IMP4DataReader& reader, demux_mp4::CStreamInfoCollector& streams,
               MovieFileInfo& info);

  const CMP4MovieAtom* GetMovieBox() const { return movie_.get(); }
  std::span<const TrackIndex> GetSampleIndex() const { return index_; }

 private:
  struct Fragment {
    std::unique_ptr<CMovieFragmentAtom> box;
    std::optional<uint64_t> data_start;
    bool is_last = false;  // No "mdat" follows it up to the end of the file.
  };

  Status BuildSampleIndex(CMP4BaseStream& stream);
  Status ReadTopLevelBoxes(CMP4BaseStream& stream);
  Status ReadTopLevelBox(CMP4BaseStream& stream);
  Status ReadFileTypeBox(const CMP4BaseAtom& header, CMP4BaseStream& stream);
  Status CreateDownloadInfoBox(const CMP4BaseAtom& header, CMP4BaseStream& stream);
  Status CreateMovieBox(const CMP4BaseAtom& header, CMP4BaseStream& stream);
  Status CreateFragmentBox(const CMP4BaseAtom& header, CMP4BaseStream& stream);
  Status CreateMediaDataBox(const CMP4BaseAtom& header, CMP4BaseStream& stream);

  Status CountIndexEntries(uint64_t count);
  Status IndexTracks();
  Status IndexFragments(std::optional<uint64_t> data_start);
  Status IndexFragment(const Fragment& fragment);
  MovieFileInfo GetFileInfo() const;
  uint32_t EstimateLargestSample() const;

  AppAllocator<uint8_t> allocator_;
  bool stops_early_;
  MP4AtomSettings settings_{.keep_avc_rate = true, .start_code_form = true};

  std::unique_ptr<CMP4MovieAtom> movie_;
  std::unique_ptr<CProgressiveDownloadInfAtom> download_info_;
  // A fragment waits for the movie box, and for the next box, which may hold its data. One that no
  // media data follows up to the end keeps the runs that its offsets place inside the file.
  std::unique_ptr<CMovieFragmentAtom> last_fragment_;
  std::vector<Fragment> waiting_fragments_;
  std::optional<uint64_t> media_start_;
  uint64_t media_end_ = 0;

  // Side by side: the tracks that can be indexed, and their indexes.
  std::vector<const CMP4TrackAtom*> tracks_;
  std::vector<TrackIndex> index_;
  uint64_t file_size_ = 0;
  uint64_t entry_count_ = 0;  // With the fragment samples of all other tracks.
};
