#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/pull_testing.h"

// What the tests of real files share: what the pull family says and delivers, held against ffprobe.

inline std::string Joined(const Numbers& numbers) {
  std::string text;
  for (const int64_t number : numbers) text += (text.empty() ? "" : ",") + std::to_string(number);
  return text;
}

// Every packet's bytes, key flag and time.
inline void ExpectPackets(const Sink& sink, const std::string& path, const std::string& stream) {
  const Bytes file = LoadFile(path);
  const std::vector<Packet> packets = ProbePackets(path, stream);
  const double ticks_per_unit =
      MP4DMUX_TICKS_PER_SECOND / std::stod(ProbeStream(path, stream, "time_base").substr(2));
  ASSERT_EQ(sink.samples.size(), packets.size());
  for (size_t i = 0; i < packets.size(); ++i) {
    const Sample& sample = sink.samples[i];
    const Packet& packet = packets[i];
    ASSERT_EQ(sample.data, Copy(ByteView(file).subspan(packet.position, packet.size))) << i;
    ASSERT_EQ(sample.is_key_frame, packet.is_key) << i;
    // Times pass through units of 100 ns.
    ASSERT_NEAR(sample.start_ticks - sink.samples[0].start_ticks,
                (packet.pts - packets[0].pts) * ticks_per_unit, 4)
        << i;
  }
}

// The size of a picture, or the rate and channels of sound.
inline void ExpectFormat(const mp4dmux_stream_format_tt& format, const std::string& path,
                         const std::string& stream) {
  const mp4dmux_specific_format_tt specific = *format.format;
  if (stream.starts_with('v')) {
    EXPECT_EQ(Joined(Values(specific.video.width, specific.video.height)),
              ProbeStream(path, stream, "width,height"));
  } else {
    EXPECT_EQ(Joined(Values(specific.audio.sample_rate, specific.audio.channel_count)),
              ProbeStream(path, stream, "sample_rate,channels"));
  }
}
