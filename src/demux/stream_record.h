#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "boxes/four_cc.h"
#include "demux/app_memory.h"
#include "spl/picture_geometry.h"

// One block of bytes for each sample description, counted from 1.
class DecoderConfigs {
 public:
  explicit DecoderConfigs(const AppAllocator<uint8_t>& allocator = {}) : allocator_(allocator) {}

  ByteView Get(uint32_t index) const {
    const bool is_set = index >= 1 && index <= blocks_.size() && blocks_[index - 1];
    return is_set ? ByteView(*blocks_[index - 1]) : ByteView();
  }
  void Set(uint32_t index, ByteView bytes) {
    At(index) = std::make_shared<const AppBytes>(bytes.begin(), bytes.end(), allocator_);
  }
  // Gives `index` the block of an `earlier` one, without copying it.
  void Share(uint32_t index, uint32_t earlier) {
    Block block = At(earlier);
    At(index) = std::move(block);
  }

 private:
  using Block = std::shared_ptr<const AppBytes>;

  Block& At(uint32_t index) {
    if (index > blocks_.size()) blocks_.resize(index);
    return blocks_[index - 1];
  }

  AppAllocator<uint8_t> allocator_;
  std::vector<Block> blocks_;
};

struct AspectRatio {
  bool IsKnown() const { return horizontal != 0 && vertical != 0; }
  bool operator==(const AspectRatio&) const = default;

  uint32_t horizontal = 0;
  uint32_t vertical = 0;
};

// The description of one stream.
struct StreamInfoRecord {
  bool IsVideo() const { return handler == "vide"_4cc; }
  bool IsAudio() const { return handler == "soun"_4cc; }

  uint32_t track_id = 0;
  FourCC handler = 0;
  FourCC codec = 0;
  uint64_t sample_count = 0;
  double duration_seconds = 0;
  double sample_duration_100ns = 0;  // The average.
  int64_t first_start_seconds = 0;
  uint32_t bit_rate = 0;
  uint8_t profile = 0;
  uint8_t level = 0;
  DecoderConfigs decoder_specific_info;
  DecoderConfigs configuration_records;

  // Video.
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t header_width = 0;
  uint32_t header_height = 0;
  AspectRatio aspect;  // Of the picture in the pull family, of a pixel in the push family.
  bool has_field_pairs = false;  // Each sample is one field.
  bool is_interlaced = false;
  uint8_t nal_length_size = 0;

  // Audio.
  double sampling_rate = 0;
  uint8_t channel_count = 0;
  uint16_t bits_per_sample = 0;
  uint16_t language = 0;  // Packed, as in "mdhd".

  // Timecode.
  uint32_t timecode_flags = 0;
  uint32_t timecode_time_scale = 0;
  uint32_t timecode_frame_duration = 0;
  uint32_t timecode_number_of_frames = 0;
};

// The shape of a picture from that of its pixels; unknown if theirs is.
AspectRatio ComputeDisplayAspectRatio(uint32_t width, uint32_t height, SPL::SampleAspect pixel);
