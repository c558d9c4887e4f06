/*
 * Lays out the fixed fields of a sample entry once for both directions: a BoxIo made from a reader
 * fills the record, and one made from a writer puts it out. The order of the calls is therefore
 * the file format itself.
 */
#include "boxes/entries/sample_entry.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>

namespace {

void VisualFields(BoxIo& io, SampleEntryRecord& entry) {
  io(entry.version, entry.revision, entry.vendor, entry.temporal_quality, entry.spatial_quality);
  io(entry.width, entry.height);
  io.FixedPoint16(entry.horizontal_resolution);
  io.FixedPoint16(entry.vertical_resolution);
  io(entry.data_size, entry.frame_count, entry.compressor_name, entry.depth, entry.color_table_id);
}

void SoundFields(BoxIo& io, SampleEntryRecord& entry) {
  io(entry.version, entry.revision, entry.vendor);
  io(entry.channel_count, entry.sample_size, entry.compression_id, entry.packet_size);
  io.FixedPoint16(entry.rate);
  // When reading, the version has just been filled in by the first call above, so it can decide
  // here which fields follow.
  if (entry.version == 1) {
    io(entry.samples_per_packet, entry.bytes_per_packet);
    io(entry.bytes_per_frame, entry.bytes_per_sample);
  } else if (entry.version == 2) {
    auto rate_bits = std::bit_cast<uint64_t>(entry.audio_sample_rate);
    // Written as a constant; on reading, whatever stands there lands in this local and is dropped.
    uint32_t always_7f000000 = 0x7F000000;
    io(entry.size_of_struct_only, rate_bits, entry.audio_channel_count, always_7f000000);
    io(entry.const_bits_per_channel, entry.format_specific_flags);
    io(entry.const_bytes_per_audio_packet, entry.const_lpcm_frames_per_audio_packet);
    entry.audio_sample_rate = std::bit_cast<double>(rate_bits);
  }
}

void TimecodeFields(BoxIo& io, SampleEntryRecord& entry) {
  io.Reserved(4);
  io(entry.timecode_flags, entry.time_scale, entry.frame_duration, entry.number_of_frames);
}

}  // namespace

void SampleEntryRecord::SetPixelAspect(uint32_t horizontal, uint32_t vertical) {
  if (horizontal == 0 || vertical == 0) return;
  constexpr uint32_t kLargest = std::numeric_limits<uint16_t>::max();
  uint32_t divisor = 1;
  if (const uint32_t larger = std::max(horizontal, vertical); larger > kLargest) {
    // The second term is the smallest divisor that makes the larger value fit. 131070:65535 is
    // divided by the common 65535 to an exact 2:1, while 100000:70001 has no common divisor and
    // becomes 50000:35000 by 2.
    divisor = std::max(std::gcd(horizontal, vertical), (larger - 1) / kLargest + 1);
  }
  // For 200000:1 the divisor is 4, which would leave 50000:0, so the smaller side is held at 1.
  pixel_aspect_horizontal = std::max(horizontal / divisor, 1U);
  pixel_aspect_vertical = std::max(vertical / divisor, 1U);
}

void SampleEntryFields(BoxIo& io, FourCC media_kind, SampleEntryRecord& entry) {
  io(entry.format);
  io.Reserved(6);
  io(entry.data_reference_index);
  switch (media_kind) {
    case "vide"_4cc:
      return VisualFields(io, entry);
    case "soun"_4cc:
      return SoundFields(io, entry);
    case "tmcd"_4cc:
      return TimecodeFields(io, entry);
    default:
      return;
  }
}
