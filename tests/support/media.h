#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spl/bytes.h"

// Real media, made by the ffmpeg and GStreamer programs and judged by ffprobe.

// Inputs for MakeMedia.
std::string TestVideo(const std::string& size = "160x96", const std::string& rate = "25",
                      double seconds = 1);
std::string TestAudio(int rate = 48000, double seconds = 1);

// The path of what `ffmpeg ARGUMENTS NAME` makes. Files are kept in the build folder between runs.
std::string MakeMedia(const std::string& name, const std::string& arguments);

// Inputs for MakeGstMedia: sources of raw pictures and sound, each to be followed by an encoder.
std::string GstVideo(int width = 160, int height = 96, int frames = 25);
std::string GstAudio(int rate = 48000, int channels = 2, double seconds = 1);

// Where the muxer writes. A muxer can go back to finish what it began only in a file, and so leaves
// what it writes to a pipe in the form it has for a live stream.
enum class GstOutput { kFile, kPipe };

// The path of what `gst-launch-1.0 PIPELINE` makes, where the pipeline ends in its muxer. Files are
// kept as those of MakeMedia are.
std::string MakeGstMedia(const std::string& name, const std::string& pipeline,
                         GstOutput output = GstOutput::kFile);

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

// The bytes of each packet of one stream ("a:0"), as ProbePackets finds them.
std::vector<Bytes> StoredSamples(const std::string& path, const std::string& stream);

// What ffmpeg's `codec` ("pcm_s16le", or "copy" for the packets as they are) makes of all the sound
// of one stream ("a:0"), edit lists left aside.
std::string RawSound(const std::string& path, const std::string& stream, const std::string& codec);

// A checksum of everything that one stream ("v:0") decodes to, edit lists left aside.
std::string DecodedChecksum(const std::string& path, const std::string& stream);
