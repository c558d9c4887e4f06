#pragma once

#include <limits>

#include "boxes/entries/sample_entry.h"
#include "demux/stream_record.h"
#include "demux/track_index.h"
#include "io/base_stream.h"

// The file from which the first samples of all tracks are read. Each of hundreds of tracks could
// claim the whole of it as a sample, so together they get little more than the file holds.
struct AnalyzedFile {
  static constexpr uint64_t kSpareBytes = 1 << 20;

  explicit AnalyzedFile(CMP4BaseStream& file) : stream(file), allowance(GetSize() + kSpareBytes) {}
  uint64_t GetSize() const { return stream.GetPosition() + stream.GetBytesLeft(); }

  CMP4BaseStream& stream;
  uint64_t allowance;  // The bytes that may still be read.
};

// Completes the description of a stream from its first samples. Samples that make no sense, or that
// the file does not hold yet, leave it as it is; the only failure is a read of a sample that the
// file holds.
struct AnalysisContext {
  // Samples are named by their position in file order. One that is empty does not count; one that
  // the file does not hold yet does, since the tables still describe it.
  bool HasSample(uint32_t position) const;
  // Reads up to `limit` bytes. `bytes` is left empty without the sample, where the file ends before
  // the sample does, or without allowance or memory for it.
  Status ReadSample(uint32_t position, AppBytes& bytes,
                    uint32_t limit = std::numeric_limits<uint32_t>::max()) const;
  AppBytes MakeBuffer() const { return AppBytes(track.GetAllocator()); }
  // Makes `bytes` both forms of the configuration of the first sample description.
  void SetConfiguration(ByteView bytes) const;

  StreamInfoRecord& record;
  const SampleEntryRecord& entry;
  const TrackIndex& track;
  AnalyzedFile& file;
};

Status AnalyzeVideoFormat(const AnalysisContext& context);
Status AnalyzeAudioFormat(const AnalysisContext& context);
Status AnalyzeTimecodeFormat(const AnalysisContext& context);
