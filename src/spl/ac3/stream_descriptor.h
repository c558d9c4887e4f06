#pragma once

#include <cstdint>
#include <map>

#include "spl/ac3/frame_header.h"
#include "spl/base_stream_detector.h"

namespace SPL_AC3 {

// Groups the substreams of a run of frames into programs (ETSI TS 102 366, E.2.8), and describes
// one of the programs.
class AC3StreamDescriptor : public SPL::BaseStreamDetector {
 public:
  void Reset() override { *this = {}; }

  // Selects the program with the lowest id. With `adjacent`, nothing may lie between the frames
  // and their format may not change.
  bool Detect(ByteView data, bool adjacent);
  bool SelectProgram(uint8_t id);

  // Counts the channels of `chanmap` that the selected program lacks, and returns how many.
  uint8_t AddDependentChannels(uint32_t chanmap);

  uint32_t GetChanLoc() const;  // Of all programs (ETSI TS 102 366, F.6.2.13).
  uint32_t CountDependentSubstreams() const;

  const AC3Hdr& GetHeader() const { return header_; }
  uint8_t GetProgramId() const { return program_id_; }
  uint8_t GetChannelCount() const { return channel_count_; }
  uint32_t GetFrameSize() const { return frame_size_; }  // With the dependent substreams.

  // Where in its data the last detection began and ended. If it met no frame, the second is where
  // a search should go on.
  size_t GetFirstFrameOffset() const { return first_frame_offset_; }
  size_t GetCurrentFrameOffset() const { return current_frame_offset_; }

 private:
  struct Program {
    AC3Hdr independent;
    std::map<uint8_t, AC3Hdr> dependents;
  };

  struct Run;

  void StartRun(Run& run, const AC3Hdr& frame);
  void ExtendRun(Run& run, const AC3Hdr& frame);
  bool IsComplete(const Run& run, const AC3Hdr& frame, size_t bytes_left) const;

  std::map<uint8_t, Program> programs_;
  AC3Hdr header_;
  uint8_t program_id_ = 0;
  uint8_t channel_count_ = 0;
  uint32_t frame_size_ = 0;
  size_t first_frame_offset_ = 0;
  size_t current_frame_offset_ = 0;
};

}  // namespace SPL_AC3
