#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "boxes/fragments/movie_fragment.h"
#include "boxes/fragments/sample_defaults.h"
#include "boxes/movie.h"
#include "demux/push/data_sender.h"
#include "demux/sample_cursor.h"

// The tracks of a pushed stream, and the index of the samples that the last "moov" or "moof" has
// announced. Where a box fails, what was set up or indexed before the failure stays.
class PushDemuxCore {
 public:
  void SetSwitches(const mp4dmux_push_settings& switches) { switches_ = switches; }

  // `bytes_arrived` is what the boxes' sample counts are held against.
  Status SetUpMovie(const CMP4MovieAtom& movie, uint64_t bytes_arrived);
  Status IndexFragment(const CMovieFragmentAtom& fragment, std::optional<uint64_t> data_start,
                       uint64_t bytes_arrived);
  void ClearIndex();
  // Puts the cursor at the first of the samples that have been indexed.
  void FinishIndex();

  SampleCursor& GetCursor() { return cursor_; }
  // Hands the sample at the cursor to its track's sender.
  Status Send(ByteView data);

  const std::vector<StreamInfoRecord>& GetStreams() const { return streams_; }
  ByteView GetDecoderSpecificInfoByTrack(uint32_t track_id) const;  // As last set up.
  uint64_t GetDurationTicks() const { return duration_ticks_; }
  bool AttachDeliverer(uint32_t track_id, IMP4DataDeliverer* deliverer);

 private:
  struct PushTrackState {
    TrackIndex index;
    bool is_video = false;
    std::unique_ptr<CDataSenderBase> sender;
  };

  void KeepTrackExtends(const CMovieExtendsAtom* extends);
  Status SetUpTrack(const CMP4MovieAtom& movie, const CMP4TrackAtom& track, uint64_t bytes_arrived);
  void AddTrack(PushTrackState state, StreamInfoRecord record);
  PushTrackState* FindTrack(uint32_t track_id);
  bool Admit(uint64_t sample_count, uint64_t bytes_arrived);

  mp4dmux_push_settings switches_{};
  std::vector<PushTrackState> tracks_;
  // By track ID. Also the samples of a track that is passed over move the data behind them.
  std::map<uint32_t, FragmentSampleDefaults> track_extends_;
  std::vector<StreamInfoRecord> streams_;
  SampleCursor cursor_;
  uint64_t duration_ticks_ = 0;
  uint64_t samples_admitted_ = 0;
};
