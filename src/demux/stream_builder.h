#pragma once

#include "boxes/track.h"
#include "demux/sample_analysis.h"
#include "demux/stream_info.h"

// What the boxes and the index say of a track, as far as both families describe it alike.
StreamInfoRecord DescribeTrack(const CMP4TrackAtom& track, const TrackIndex& index);

// Describes an indexed track for the pull family, completes that from its first samples in `file`,
// and adds the stream. A track that is not video, audio or timecode of a known format gets none.
Status BuildStream(const CMP4TrackAtom& track, const TrackIndex& index, AnalyzedFile& file,
                   demux_mp4::CStreamInfoCollector& streams);
