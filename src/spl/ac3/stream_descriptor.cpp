/*
 * Scans data for frames, gathers those of one format into a run and sorts their substreams into
 * programs. Once the run is long enough, the program with the lowest id is selected, and its
 * header, total frame size and channel count become the description. The run lasts only as long as
 * the detection, but the programs are kept so that another can be selected later.
 */
#include "spl/ac3/stream_descriptor.h"

#include <algorithm>
#include <array>
#include <bit>

#include "spl/ac3/scanner.h"

namespace SPL_AC3 {
namespace {

constexpr size_t kConfigSize = 20;
constexpr uint32_t kConfirmingAc3Frames = 5;

// Bits of chanmap (ETSI TS 102 366, E.1.3.1.8).
constexpr uint16_t kL = 0x8000;
constexpr uint16_t kC = 0x4000;
constexpr uint16_t kR = 0x2000;
constexpr uint16_t kLs = 0x1000;
constexpr uint16_t kRs = 0x0800;
constexpr uint16_t kChannelPairs = 0x0674;  // The bits that stand for two channels.

// The channels of each acmod.
constexpr std::array<uint16_t, 8> kAcmodChanmaps = {
    0,
    kC,
    kL | kR,
    kL | kC | kR,
    kL | kR | kLs,
    kL | kC | kR | kLs,
    kL | kR | kLs | kRs,
    kL | kC | kR | kLs | kRs,
};

// The bit of chanmap behind each bit of chan_loc.
constexpr std::array<uint8_t, 9> kChanLocSources = {10, 9, 8, 7, 6, 5, 4, 3, 1};

}  // namespace

// Frames of one format that follow each other.
struct AC3StreamDescriptor::Run {
  AC3Hdr first;  // Not valid before the run has begun.
  uint8_t program_id = 0;
  uint32_t further_frames = 0;
  bool has_dependents_of_ac3 = false;
};

bool AC3StreamDescriptor::Detect(ByteView data, bool adjacent) {
  Reset();
  current_frame_offset_ = GetResumeOffset(data);
  AC3Parser scanner;
  scanner.SetData(data);
  Run run;
  size_t previous_end = 0;
  while (scanner.FindNext()) {
    const ByteView rest = scanner.GetCurrent();
    AC3Hdr frame;
    // Before a run has begun, a sync word without a valid header is passed over. Within a run it
    // ends the detection.
    if (!frame.Parse(rest) && !run.first.IsValid()) continue;
    current_frame_offset_ = data.size() - rest.size();
    if (!frame.IsValid()) return false;
    const bool continues = frame.SameFormat(run.first);
    const bool follows_directly = continues && current_frame_offset_ == previous_end;
    if (adjacent && run.first.IsValid() && !follows_directly) return false;

    if (continues) {
      ExtendRun(run, frame);
      if (IsComplete(run, frame, rest.size())) {
        SelectProgram(programs_.begin()->first);
        SetConfig(rest.first(std::min(rest.size(), kConfigSize)));
        SetDetected();
        return true;
      }
    } else {
      // Reached by the first frame and, without `adjacent`, by a change of format, which discards
      // the programs gathered so far.
      StartRun(run, frame);
    }
    previous_end = current_frame_offset_ + frame.frame_size;
    // Passing over the whole frame keeps sync words inside its payload from being tested.
    scanner.Skip(frame.frame_size);
  }
  return false;
}

bool AC3StreamDescriptor::SelectProgram(uint8_t id) {
  const auto found = programs_.find(id);
  if (found == programs_.end()) return false;
  program_id_ = id;
  header_ = found->second.independent;
  channel_count_ = header_.channel_count;
  frame_size_ = header_.frame_size;
  uint32_t chanmap = 0;
  for (const auto& [substream_id, dependent] : found->second.dependents) {
    frame_size_ += dependent.frame_size;
    chanmap |= dependent.chanmap;
  }
  // This adds to channel_count_ and looks at header_, so both must be set first. A dependent
  // without a chanmap has added its size but brings no channels.
  AddDependentChannels(chanmap);
  return true;
}

uint8_t AC3StreamDescriptor::AddDependentChannels(uint32_t chanmap) {
  const uint16_t added = chanmap & ~kAcmodChanmaps[header_.acmod];
  // A pair is counted once by each term. With acmod 7, a chanmap of 0x1A00 adds only 0x0200, since
  // Ls and Rs are already there, and that one bit counts as 2.
  const uint8_t count = std::popcount(added) + std::popcount<uint16_t>(added & kChannelPairs);
  channel_count_ += count;
  return count;
}

uint32_t AC3StreamDescriptor::GetChanLoc() const {
  uint32_t chanmap = 0;
  for (const auto& [id, program] : programs_) {
    for (const auto& [substream_id, dependent] : program.dependents) chanmap |= dependent.chanmap;
  }
  uint32_t chan_loc = 0;
  for (size_t bit = 0; bit < kChanLocSources.size(); ++bit) {
    // A chanmap of 0x0200 has bit 9 set, which is the source at index 1, so the result is 2.
    chan_loc |= (chanmap >> kChanLocSources[bit] & 1) << bit;
  }
  return chan_loc;
}

uint32_t AC3StreamDescriptor::CountDependentSubstreams() const {
  const auto found = programs_.find(program_id_);
  return found == programs_.end() ? 0 : found->second.dependents.size();
}

void AC3StreamDescriptor::StartRun(Run& run, const AC3Hdr& frame) {
  run = {};
  programs_.clear();
  if (frame.IsDependent()) return;  // Its program began before the data did.
  run.first = frame;
  run.program_id = frame.substreamid;
  programs_[run.program_id].independent = frame;
  first_frame_offset_ = current_frame_offset_;
}

void AC3StreamDescriptor::ExtendRun(Run& run, const AC3Hdr& frame) {
  ++run.further_frames;
  if (frame.IsDependent()) {
    Program& program = programs_[run.program_id];
    // The first frame of each substream is kept; repeats change nothing.
    program.dependents.try_emplace(frame.substreamid, frame);
    run.has_dependents_of_ac3 |= !program.independent.IsEAC3();
  } else {
    run.program_id = frame.substreamid;
    programs_.try_emplace(run.program_id, Program{frame});
  }
}

bool AC3StreamDescriptor::IsComplete(const Run& run, const AC3Hdr& frame, size_t bytes_left) const {
  // Near the end of the data a single further frame is enough, as little is left to confirm the
  // run.
  if (bytes_left < 2u * programs_.at(run.program_id).independent.frame_size) return true;
  if (!frame.IsEAC3() && !run.has_dependents_of_ac3) {
    return run.further_frames >= kConfirmingAc3Frames;
  }
  // The first substream has come round again, so the programs between are gathered. Independent 0,
  // dependent 0, independent 0 completes on the third frame.
  return run.further_frames > 1 && !frame.IsDependent() &&
         frame.substreamid == run.first.substreamid;
}

}  // namespace SPL_AC3
