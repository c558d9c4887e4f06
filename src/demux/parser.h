#pragma once

#include "demux/dispatcher.h"

// One consumer of one file, with a position and deliverers of its own.
class CMP4Parser {
 public:
  CMP4Parser(std::span<const TrackIndex> tracks, const demux_mp4::CStreamInfoCollector& streams,
             ParserOptions options)
      : streams_(streams), dispatcher_(tracks, streams_, options) {}

  // These three give kInvalidArgument for a track that has no stream.
  Status AttachDeliverer(uint32_t track_id, IMP4DataDeliverer* deliverer);
  Status Seek(SeekRequest& request);
  Status FindKeyFrame(SeekRequest& request);

  Status PushData(ParseWindow& window) { return dispatcher_.Push(window); }
  Status CloseCutSample() { return dispatcher_.CloseCutSample(); }
  void Reset();  // Back to the first sample.
  void Clear();  // Drops the streams, so that every sample is passed over.

 private:
  demux_mp4::CStreamInfoCollector streams_;
  CMP4SendDataDispatcher dispatcher_;
};
