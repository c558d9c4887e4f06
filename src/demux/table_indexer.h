#pragma once

#include "boxes/movie.h"
#include "demux/track_index.h"

// Indexes the sample tables of a track, for both families.

// The supported tracks among the first 255. The functions below take one of them.
std::vector<const CMP4TrackAtom*> GetIndexableTracks(const CMP4MovieAtom& movie);

// How many samples `size` bytes of input are allowed to claim. Boxes can state a count without
// spending a byte on each sample, and nothing else would bound the index.
constexpr uint64_t GetSampleAllowance(uint64_t size) {
  return std::clamp<uint64_t>(size, 1'000'000, std::numeric_limits<uint32_t>::max());
}

uint32_t GetTimeScale(const CMP4TrackAtom& track);  // Never 0.
uint32_t CountTableEntries(const CMP4TrackAtom& track);

// The size of a sample as the stream reports it, which for some formats the entry does not tell.
uint16_t GetBitsPerSample(const SampleEntryRecord& entry);

enum class Timing {
  kDecoding,
  kPresentation,  // With composition offsets and the edit offset.
};

// Adds one entry for each sample or, for uncompressed audio, each chunk. This uses up the tables'
// cursors. After a failure the samples before it stay indexed.
Status IndexTables(const CMP4TrackAtom& track, Timing timing, TrackIndex& index);
