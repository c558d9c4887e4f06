/*
 * Makes media files with ffmpeg and gst-launch-1.0, and asks ffprobe and ffmpeg what is in them,
 * so that tests have independent results to compare with. Generated files go through KeptFile,
 * which puts a hash of the recipe into the name, so that later runs find and reuse them. Partial
 * files and those of SaveFile live in a scratch folder that belongs to the process. Outside
 * programs run through RunCommand, which waits for them and throws if they fail. ProbePackets
 * supplies the positions by which StoredSamples cuts a file.
 */
#include "support/media.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "support/byte_builder.h"

namespace {

namespace fs = std::filesystem;

class ScratchFolder {
 public:
  ScratchFolder() { fs::create_directories(path_); }
  ~ScratchFolder() { fs::remove_all(path_); }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  // The process id keeps test programs that run at the same time out of each other's files.
  fs::path path_ = fs::path(MEDIA_FOLDER) / ("scratch-" + std::to_string(getpid()));
};

std::string ScratchPath(const std::string& name) {
  static const ScratchFolder folder;
  return folder / name;
}

// The path must not contain a single quote, which would end the quoting early.
std::string Quoted(const std::string& path) { return " '" + path + "'"; }

// ffmpeg refuses the option for anything but a movie file.
std::string IgnoringEdits(const std::string& path) {
  const Bytes bytes = LoadFile(path);
  const bool is_movie = bytes.size() >= 8 && std::string(&bytes[4], &bytes[8]) == "ftyp";
  return is_movie ? " -ignore_editlist 1" : "";
}

// The file that `make` writes to the path it is given, made once for the recipe.
std::string KeptFile(const std::string& name, const std::string& recipe,
                     const std::function<void(const std::string&)>& make) {
  // Changed arguments give a new key and so a new file, while the earlier one stays beside it.
  // Another version of the programs does not alter the key, so files already kept are still used.
  const std::string key = std::to_string(std::hash<std::string>()(recipe));
  const fs::path path = fs::path(MEDIA_FOLDER) / (key + "-" + name);
  if (!fs::exists(path)) {
    // Tests run side by side, so a file appears only when it is whole.
    const std::string partial = ScratchPath(name);
    make(partial);
    // The scratch folder lies inside the media folder, so this normally stays within one file
    // system, where a rename takes effect in one step. If two processes make the same file, the
    // later one replaces it.
    fs::rename(partial, path);
  }
  return path;
}

}  // namespace

std::string TestVideo(const std::string& size, const std::string& rate, double seconds) {
  return " -f lavfi -i testsrc2=s=" + size + ":r=" + rate + ":d=" + std::to_string(seconds) + " ";
}

std::string TestAudio(int rate, double seconds) {
  return " -f lavfi -i anoisesrc=c=pink:seed=1:r=" + std::to_string(rate) +
         ":d=" + std::to_string(seconds) + " ";
}

std::string MakeMedia(const std::string& name, const std::string& arguments) {
  return KeptFile(name, arguments, [&](const std::string& partial) {
    RunCommand("ffmpeg -nostdin -v error -y " + arguments + Quoted(partial));
  });
}

std::string GstVideo(int width, int height, int frames) {
  return " videotestsrc num-buffers=" + std::to_string(frames) +
         " ! video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height) +
         ",framerate=25/1 ! ";
}

std::string GstAudio(int rate, int channels, double seconds) {
  // A sine of the same frequency each time, in blocks of 20 ms.
  const int block = rate / 50;
  // At 48000 a block has 960 samples, and one second takes 50 of them. The length is rounded to
  // whole blocks: at 11025, one second becomes 50 blocks of 220, or 11000 samples.
  return " audiotestsrc wave=sine samplesperbuffer=" + std::to_string(block) +
         " num-buffers=" + std::to_string(std::lround(seconds * rate / block)) +
         " ! audio/x-raw,rate=" + std::to_string(rate) + ",channels=" + std::to_string(channels) +
         " ! audioconvert ! ";
}

std::string MakeGstMedia(const std::string& name, const std::string& pipeline, GstOutput output) {
  const std::string command = "gst-launch-1.0 -q -e " + pipeline;
  if (output == GstOutput::kFile) {
    return KeptFile(name, command, [&](const std::string& partial) {
      RunCommand(command + " ! filesink location='" + partial + "'");
    });
  }
  // The sink is part of the recipe, which keeps the piped form apart from the one written by a
  // file sink.
  const std::string streamed = command + " ! fdsink";
  return KeptFile(name, streamed, [&](const std::string& partial) {
    const std::string bytes = RunCommand(streamed);
    std::ofstream(partial, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  });
}

Bytes LoadFile(const std::string& path) {
  Bytes bytes(fs::file_size(path));
  std::ifstream(path, std::ios::binary)
      .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

std::string SaveFile(const std::string& name, ByteView bytes) {
  const std::string path = ScratchPath(name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string RunCommand(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run: " + command);
  std::string output;
  char block[4096];
  while (const size_t got = std::fread(block, 1, sizeof block, pipe)) output.append(block, got);
  // A nonzero status counts as failure even when there was output. Only standard output is
  // captured.
  if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command);
  return output;
}

std::string ProbeStream(const std::string& path, const std::string& stream,
                        const std::string& entries) {
  const std::string text = RunCommand("ffprobe -v error -of csv=p=0 -select_streams " + stream +
                                      " -show_entries stream=" + entries + Quoted(path));
  // Keeps the first line without its trailing commas, so "h264,160," becomes "h264,160". Empty
  // output gives an empty string, because npos + 1 is 0.
  return text.substr(0, text.find_last_not_of(",\n", text.find('\n')) + 1);
}

std::vector<Packet> ProbePackets(const std::string& path, const std::string& stream) {
  std::istringstream lines(RunCommand(
      "ffprobe -v error -of default=nw=1 -show_entries packet=pts,dts,duration,size,pos,flags" +
      IgnoringEdits(path) + " -select_streams " + stream + Quoted(path)));
  std::vector<Packet> packets;
  // Lines read key=value, and pts opens a new packet. It has to come before the other keys of its
  // packet, because they are stored in whichever packet is last. A value that is no number, such
  // as N/A, becomes 0.
  for (std::string key, value; std::getline(lines, key, '=') && std::getline(lines, value);) {
    const int64_t number = std::strtoll(value.c_str(), nullptr, 10);
    if (key == "pts") packets.push_back({.pts = number});
    if (key == "dts") packets.back().dts = number;
    if (key == "duration") packets.back().duration = number;
    if (key == "size") packets.back().size = static_cast<uint32_t>(number);
    if (key == "pos") packets.back().position = static_cast<uint64_t>(number);
    if (key == "flags") packets.back().is_key = value.starts_with('K');
  }
  return packets;
}

std::vector<Bytes> StoredSamples(const std::string& path, const std::string& stream) {
  const Bytes file = LoadFile(path);
  std::vector<Bytes> samples;
  for (const Packet& packet : ProbePackets(path, stream)) {
    samples.push_back(Copy(ByteView(file).subspan(packet.position, packet.size)));
  }
  return samples;
}

std::string RawSound(const std::string& path, const std::string& stream, const std::string& codec) {
  return RunCommand("ffmpeg -nostdin -v error" + IgnoringEdits(path) + " -i" + Quoted(path) +
                    " -map 0:" + stream + " -c:a " + codec + " -f data -");
}

// Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, which would
// change the checksum.
std::string DecodedChecksum(const std::string& path, const std::string& stream) {
  return RunCommand("ffmpeg -nostdin -v error" + IgnoringEdits(path) + " -i" + Quoted(path) +
                    " -map 0:" + stream + " -fps_mode passthrough -f md5 -");
}
