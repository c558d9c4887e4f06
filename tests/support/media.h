#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spl/bytes.h"

// Real media, made and judged by the ffmpeg and ffprobe programs.

// Inputs for MakeMedia.
std::string TestVideo(const std::string& size = "160x96", const std::string& rate = "25",
                      double seconds = 1);
std::string TestAudio(int rate = 48000, double seconds = 1);

// The path of what `ffmpeg ARGUMENTS NAME` makes. Files are kept in the build folder between runs.
std::string MakeMedia(const std::string& name, const std::string& arguments);

Bytes LoadFile(const std::string& path);

// Writes `bytes` into a folder that goes away with the test program, and returns the path.
std::string SaveFile(const std::string& name, ByteView bytes);

// What a shell command prints; throws if it fails.
std::string RunCommand(const std::string& command);

// What ffprobe says of `entries` ("codec_name,width") of one stream ("v:0"), as "h264,160".
std::string ProbeStream(const std::string& path, const std::string& stream,
                        const std::string& entries);

struct Packet {
  int64_t pts = 0, dts = 0, duration = 0;  // In the track's time scale.
  uint64_t position = 0;
  uint32_t size = 0;
  bool is_key = false;
};

// The packets of one stream ("v:0") in decoding order, edit lists left aside.
std::vector<Packet> ProbePackets(const std::string& path, const std::string& stream);

// A checksum of everything that one stream ("v:0") decodes to, edit lists left aside.
std::string DecodedChecksum(const std::string& path, const std::string& stream);
