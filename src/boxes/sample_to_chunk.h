#pragma once

#include <vector>

#include "boxes/field_atom.h"

// A run of chunks that are alike. It lasts until the first chunk of the next one.
struct SampleToChunkRecord {
  uint32_t first_chunk;
  uint32_t samples_per_chunk;
  uint32_t sample_description_index;
};

// The chunk that holds a sample. All three numbers count from 1.
struct ChunkOfSample {
  uint32_t chunk = 1;
  uint32_t first_sample = 1;
  uint32_t description_index = 1;
};

// "stsc" (ISO/IEC 14496-12, 8.7.4): how the samples are spread over the chunks.
//
// A lone record begins at chunk 1 whatever it says, and the records from one that goes back to an
// earlier chunk onwards are never reached by a sample.
class CMP4SampleToChunkAtom final : public CMP4FullAtom {
 public:
  CMP4SampleToChunkAtom() : CMP4FullAtom("stsc"_4cc) {}

  uint32_t GetEntryCount() const { return static_cast<uint32_t>(records_.size()); }

  // Takes constant time for samples in order, and bisects for any other. kNotFound without records,
  // kMalformed if the sample falls to a record of empty chunks.
  Status GetChunkOfSample(uint32_t sample, ChunkOfSample& found) {
    if (sample == cursor_.end_sample) EnterNextChunk();
    if (sample < cursor_.chunk.first_sample || sample >= cursor_.end_sample) [[unlikely]] {
      RETURN_IF_FAILED(SearchChunk(sample));
    }
    found = cursor_.chunk;
    return Status::kOk;
  }

  // Announces that GetSamplesPerChunk is asked in order, so that it need not search.
  void SetSequentialAccess(bool sequential) { is_sequential_ = sequential; }
  // kNotFound without records. A chunk in front of the first record has no samples.
  Status GetSamplesPerChunk(uint32_t chunk, uint32_t& samples_per_chunk);
  uint32_t FindSamplesPerChunk(uint32_t chunk) const;

  // Adds `count` samples, and at least one, of `size` bytes in all. Returns whether they open a
  // chunk, which they do if asked to or if they do not lie right behind the previous sample.
  bool AddSample(uint64_t offset, uint32_t size, bool new_chunk = false, uint32_t count = 1);
  // Merges the records of neighbouring chunks that are alike; kNotFound without any.
  Status CompactEntries();
  void Clear();

 private:
  // The chunk of the sample last asked for; at first an empty one in front of sample 1.
  struct Cursor {
    ChunkOfSample chunk{.chunk = 0};
    uint64_t end_sample = 1;
    uint32_t samples_per_chunk = 0;
    size_t next_record = 0;
  };

  void Fields(BoxIo& io) override { io.CountedTable(records_); }
  void ReadFields(BoxReader& in) override {
    ForgetQueries();
    CMP4FullAtom::ReadFields(in);
  }

  void EnterNextChunk() {
    const uint32_t chunk = ++cursor_.chunk.chunk;
    for (; cursor_.next_record < records_.size(); ++cursor_.next_record) {
      const SampleToChunkRecord& record = records_[cursor_.next_record];
      if (record.first_chunk != chunk) break;
      cursor_.samples_per_chunk = record.samples_per_chunk;
      cursor_.chunk.description_index = record.sample_description_index;
    }
    cursor_.chunk.first_sample = static_cast<uint32_t>(cursor_.end_sample);
    cursor_.end_sample += cursor_.samples_per_chunk;
  }
  Status SearchChunk(uint32_t sample);
  void ComputeFirstSamples();
  uint32_t GetFirstChunk(size_t record) const;
  void NewChunkRecord();
  void ForgetQueries();

  std::vector<SampleToChunkRecord> records_;

  Cursor cursor_;
  std::vector<uint32_t> first_samples_;  // Of each record; filled only by a search.
  bool is_sequential_ = false;
  size_t record_of_last_chunk_ = 0;  // Where GetSamplesPerChunk goes on.

  uint32_t chunks_added_ = 0;
  uint64_t end_of_added_samples_ = 0;
};
