#pragma once

#include <array>
#include <cstdint>

#include "boxes/box_io.h"
#include "boxes/four_cc.h"
#include "spl/picture_geometry.h"

// One sample entry (ISO/IEC 14496-12, 8.5.2): its own fields, and what its child boxes add to them.
struct SampleEntryRecord {
  // What the 16.16 field of a sound entry holds.
  static constexpr float kLargestStatedRate = 65535;

  // Values too large for the fields are reduced, and rounded if need be. A 0 changes nothing.
  void SetPixelAspect(uint32_t horizontal, uint32_t vertical);

  uint32_t size = 0;
  FourCC format = 0;
  uint16_t data_reference_index = 0;

  // Visual and sound entries.
  uint16_t version = 0;
  uint16_t revision = 0;
  uint32_t vendor = 0;
  float rate = 0;           // The sampling rate, or the frame-rate value of a video configuration.
  uint32_t time_scale = 0;  // Of the entries that are read, only timecode entries have one.

  // Visual entries.
  uint32_t temporal_quality = 0;
  uint32_t spatial_quality = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  float horizontal_resolution = 0;
  float vertical_resolution = 0;
  uint32_t data_size = 0;
  uint16_t frame_count = 0;
  std::array<uint8_t, 32> compressor_name{};  // A length, then the characters.
  uint16_t depth = 0;
  uint16_t color_table_id = 0;

  // Sound entries.
  uint16_t channel_count = 0;
  uint16_t sample_size = 0;  // In bits.
  uint16_t compression_id = 0;
  uint16_t packet_size = 0;

  // Sound entries of version 1.
  uint32_t samples_per_packet = 0;
  uint32_t bytes_per_packet = 0;
  uint32_t bytes_per_frame = 0;
  uint32_t bytes_per_sample = 0;

  // Sound entries of version 2.
  uint32_t size_of_struct_only = 0;
  double audio_sample_rate = 0;
  uint32_t audio_channel_count = 0;
  uint32_t const_bits_per_channel = 0;
  uint32_t format_specific_flags = 0;
  uint32_t const_bytes_per_audio_packet = 0;
  uint32_t const_lpcm_frames_per_audio_packet = 0;

  // From the child boxes.
  bool is_little_endian = false;
  SPL::Rectangle display_rectangle;
  uint16_t profile = 0;
  uint16_t level = 0;
  uint16_t aspect_ratio_index = 0;  // Only in an entry that is built for writing.
  uint8_t length_size_minus_one = 0;
  uint8_t object_type_indication = 0;
  uint8_t stream_type = 0;
  uint16_t pixel_aspect_horizontal = 0;
  uint16_t pixel_aspect_vertical = 0;
  uint32_t buffer_size_db = 0;
  uint32_t max_bitrate = 0;
  uint32_t avg_bitrate = 0;

  // Timecode entries.
  uint32_t timecode_flags = 0;
  uint32_t frame_duration = 0;
  uint8_t number_of_frames = 0;
};

// What follows the size of an entry, up to its strings or child boxes. The layout depends on the
// kind of the track, not on the format.
void SampleEntryFields(BoxIo& io, FourCC media_kind, SampleEntryRecord& entry);
