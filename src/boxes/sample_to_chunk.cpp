/*
 * Finds the chunk of a sample and the sample count of a chunk from run-length records, and builds
 * such records as samples are added. SearchChunk serves the lookups that the cursor in the header
 * cannot, and leaves the cursor where it found the sample, so that the following ones go on from
 * there. The cursor, first_samples_ and record_of_last_chunk_ are all derived from records_, so
 * each change to the records has to end in ForgetQueries.
 */
#include "boxes/sample_to_chunk.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// The first chunk is left out, because it differs even between records that can be merged.
bool AreAlike(const SampleToChunkRecord& a, const SampleToChunkRecord& b) {
  return a.samples_per_chunk == b.samples_per_chunk &&
         a.sample_description_index == b.sample_description_index;
}

}  // namespace

Status CMP4SampleToChunkAtom::SearchChunk(uint32_t sample) {
  if (records_.empty()) return Status::kNotFound;
  if (first_samples_.empty()) ComputeFirstSamples();

  // A sample in front of the first record is answered with that record's first chunk.
  sample = std::max(sample, first_samples_.front());
  // Takes the last record that starts at or before the sample, which passes over runs of empty
  // chunks, as these start at the same sample as their successor.
  const size_t index =
      std::ranges::upper_bound(first_samples_, sample) - first_samples_.begin() - 1;
  const SampleToChunkRecord& record = records_[index];
  if (record.samples_per_chunk == 0) return Status::kMalformed;

  // If the records start at chunks 1 and 5 with 3 and 2 samples per chunk, their first samples are
  // 1 and 13. Sample 16 is then one chunk into the second run: chunk 6, which starts at sample 15
  // and ends before 17.
  const uint32_t chunks_before = (sample - first_samples_[index]) / record.samples_per_chunk;
  const uint32_t first_sample = first_samples_[index] + chunks_before * record.samples_per_chunk;
  cursor_ = {
      .chunk = {GetFirstChunk(index) + chunks_before, first_sample,
                record.sample_description_index},
      .end_sample = uint64_t{first_sample} + record.samples_per_chunk,
      .samples_per_chunk = record.samples_per_chunk,
      .next_record = index + 1,
  };
  return Status::kOk;
}

void CMP4SampleToChunkAtom::ComputeFirstSamples() {
  // Chunks in front of the first record count as one sample each.
  first_samples_ = {GetFirstChunk(0)};
  for (size_t i = 1; i < records_.size(); ++i) {
    const SampleToChunkRecord& previous = records_[i - 1];
    // Stopping here keeps first_samples_ in ascending order, which the bisection needs. It may
    // thus be shorter than records_.
    if (records_[i].first_chunk < previous.first_chunk) return;
    const uint64_t chunks = records_[i].first_chunk - previous.first_chunk;
    // Cannot overflow, since 64 bits hold the product of two 32-bit numbers plus a third.
    const uint64_t first_sample = first_samples_.back() + chunks * previous.samples_per_chunk;
    if (first_sample > std::numeric_limits<uint32_t>::max()) return;
    first_samples_.push_back(static_cast<uint32_t>(first_sample));
  }
}

uint32_t CMP4SampleToChunkAtom::GetFirstChunk(size_t record) const {
  return records_.size() == 1 ? 1 : records_[record].first_chunk;
}

Status CMP4SampleToChunkAtom::GetSamplesPerChunk(uint32_t chunk, uint32_t& samples_per_chunk) {
  if (records_.empty()) return Status::kNotFound;
  size_t& record = record_of_last_chunk_;
  // A step back is answered by a search that leaves the remembered record alone. With records at
  // chunks 1, 5 and 9 and the second remembered, chunk 7 stays there, chunk 9 moves on and chunk 2
  // is searched for.
  if (!is_sequential_ || chunk < records_[record].first_chunk) {
    samples_per_chunk = FindSamplesPerChunk(chunk);
    return Status::kOk;
  }
  while (record + 1 < records_.size() && records_[record + 1].first_chunk <= chunk) ++record;
  samples_per_chunk = records_[record].samples_per_chunk;
  return Status::kOk;
}

uint32_t CMP4SampleToChunkAtom::FindSamplesPerChunk(uint32_t chunk) const {
  if (records_.size() == 1) return records_.front().samples_per_chunk;
  const auto behind =
      std::ranges::upper_bound(records_, chunk, {}, &SampleToChunkRecord::first_chunk);
  return behind == records_.begin() ? 0 : std::prev(behind)->samples_per_chunk;
}

bool CMP4SampleToChunkAtom::AddSample(uint64_t offset, uint32_t size, bool new_chunk,
                                      uint32_t count) {
  const bool opens_chunk = new_chunk || chunks_added_ == 0 || offset != end_of_added_samples_;
  if (opens_chunk) {
    // Starts with no samples; the count is added below.
    NewChunkRecord();
  } else if (SampleToChunkRecord last = records_.back(); last.first_chunk != chunks_added_) {
    // The last chunk was merged with those before it, and now outgrows them.
    last.first_chunk = chunks_added_;
    // If chunks 1 to 3 of 4 samples were merged, a further sample in chunk 3 adds a record for it,
    // which then counts 5. The merged record still covers chunks 1 and 2.
    records_.push_back(last);
  }
  records_.back().samples_per_chunk += std::max(count, 1u);
  end_of_added_samples_ = offset + size;
  ForgetQueries();
  return opens_chunk;
}

void CMP4SampleToChunkAtom::NewChunkRecord() {
  records_.push_back(
      {.first_chunk = ++chunks_added_, .samples_per_chunk = 0, .sample_description_index = 1});
}

Status CMP4SampleToChunkAtom::CompactEntries() {
  if (records_.empty()) return Status::kNotFound;
  // Keeps the first record of each group, and with it the chunk at which the merged run begins.
  records_.erase(std::unique(records_.begin(), records_.end(), AreAlike), records_.end());
  ForgetQueries();
  return Status::kOk;
}

void CMP4SampleToChunkAtom::Clear() {
  records_.clear();
  // Sequential access has to be announced again after this.
  is_sequential_ = false;
  chunks_added_ = 0;
  end_of_added_samples_ = 0;
  ForgetQueries();
}

void CMP4SampleToChunkAtom::ForgetQueries() {
  cursor_ = {};
  first_samples_.clear();
  record_of_last_chunk_ = 0;
}
