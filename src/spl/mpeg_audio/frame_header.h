#pragma once

#include <cstdint>

#include "spl/base_header.h"

namespace SPL_AES {

enum class Version : uint8_t { kMpeg25, kReserved, kMpeg2, kMpeg1 };
enum class Layer : uint8_t { kReserved, kLayer3, kLayer2, kLayer1 };
enum class Mode : uint8_t { kStereo, kJointStereo, kDualChannel, kSingleChannel };

// The header of an MPEG audio frame (ISO/IEC 11172-3, 2.4.1.3; ISO/IEC 13818-3, 2.4.1.3).
class AESHdr : public SPL::BaseHeaderSimple {
 public:
  static constexpr size_t kSize = 4;
  static constexpr size_t kSyncSize = 2;

  static bool IsSync(ByteView bytes);

  bool Parse(ByteView data);
  bool Differs(const AESHdr& other) const;

  // Derives the rates and the frame length from the fields; 0 if they describe no frame.
  uint32_t ComputeFrameLength();

  Version version = Version::kMpeg25;
  Layer layer = Layer::kReserved;
  bool protection_bit = false;
  uint8_t bitrate_index = 0;
  uint8_t sampling_frequency = 0;
  bool padding_bit = false;
  Mode mode = Mode::kStereo;
  uint8_t mode_extension = 0;
  bool copyright = false;
  bool original_copy = false;
  uint8_t emphasis = 0;

  uint32_t bit_rate = 0;  // Bits per second.
  uint32_t sample_rate = 0;
  uint32_t frame_length = 0;  // Bytes.
  uint64_t frame_duration_100ns = 0;
};

}  // namespace SPL_AES
