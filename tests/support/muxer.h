#pragma once

#include <string>
#include <vector>

#include "boxes/entries/stream_description.h"
#include "boxes/sample_dependency.h"

// Puts elementary streams into movie files through the track-building operations.

struct ElementaryStream {
  struct Sample {
    Bytes data;
    PictureType type = PictureType::kUnknown;
    int delay = 0;  // From decoding to presentation, in samples.
  };

  StreamDescription description;
  std::vector<Sample> samples;
  double sample_seconds = 0;
  uint32_t pcm_frame_size = 0;  // If not 0, a sample is a chunk of sound frames of that size.
};

// Each cuts a raw stream into samples where ffprobe does, and describes it by its first sample.
// Samples are in the form of a movie file: NAL units behind lengths, AAC without ADTS headers.
ElementaryStream LoadVideoStream(const std::string& path, FourCC codec, double frame_rate);
ElementaryStream LoadAudioStream(const std::string& path, FourCC codec);

// Both number the tracks from 1, and put the movie box in front.
Bytes WritePlainFile(const std::vector<ElementaryStream>& streams);
Bytes WriteFragmentedFile(const std::vector<ElementaryStream>& streams, double fragment_seconds);
