#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "support/application.h"
#include "support/media.h"
#include "support/movie_builder.h"

// What the tests of the pull family share.

using Numbers = std::vector<int64_t>;
using Messages = std::vector<std::string>;

// Compares several fields at once, also those of packed records.
template <class... Number>
Numbers Values(Number... numbers) {
  return {static_cast<int64_t>(numbers)...};
}

// The path of a new file.
inline std::string SaveMovie(ByteView bytes) {
  static int count = 0;
  return SaveFile("movie-" + std::to_string(++count) + ".mp4", bytes);
}
inline std::string SaveTracks(const std::vector<Track>& tracks) {
  return SaveMovie(MovieFile(tracks));
}

inline int64_t ToMilliseconds(int64_t ticks) {
  return std::llround(static_cast<double>(ticks) * 1000 / MP4DMUX_TICKS_PER_SECOND);
}

template <class Get>
Numbers Each(const Sink& sink, Get get) {
  Numbers numbers;
  for (const Sample& sample : sink.samples) numbers.push_back(static_cast<int64_t>(get(sample)));
  return numbers;
}
inline Numbers StartsMs(const Sink& sink) {
  return Each(sink, [](const Sample& sample) { return ToMilliseconds(sample.start_ticks); });
}

inline Numbers EndsMs(const Sink& sink) {
  return Each(sink, [](const Sample& sample) { return ToMilliseconds(sample.end_ticks); });
}
inline Numbers KeyFlags(const Sink& sink) {
  return Each(sink, [](const Sample& sample) { return sample.is_key_frame; });
}
// Tells which of the CountedSamples have arrived.
inline Numbers LastBytes(const Sink& sink) {
  return Each(sink, [](const Sample& sample) { return sample.data.back(); });
}

// What each step returns, up to the end or a failure.
inline Numbers Steps(const PullClient& client) {
  Numbers steps;
  do {
    steps.push_back(client.Step());
  } while (steps.back() != 0 && steps.back() != MP4DMUX_FAILED);
  return steps;
}

inline Bytes GetDecoderConfig(const mp4dmux_stream_format_tt& format) {
  return Copy({+format.decoder_config, size_t{format.decoder_config_size}});
}
inline Bytes GetDecoderSpecificInfo(const mp4dmux_stream_format_tt& format) {
  return Copy({+format.decoder_specific_info, +format.decoder_specific_info_size});
}
