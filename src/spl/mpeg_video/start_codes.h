/*
 * Names the start codes and extension identifiers of MPEG video, and recognises an extension by
 * both, as the identifier is the upper half of the byte behind the start code.
 */
#pragma once

#include <cstdint>

#include "spl/start_code.h"

namespace SPL_VES {

// ISO/IEC 13818-2, 6.2.1.
inline constexpr uint8_t kPictureStartCode = 0x00;
inline constexpr uint8_t kSequenceHeaderCode = 0xB3;
inline constexpr uint8_t kExtensionStartCode = 0xB5;
inline constexpr uint8_t kSequenceEndCode = 0xB7;

// ISO/IEC 13818-2, 6.3.1.
enum class ExtensionId : uint8_t { kSequence = 1, kPictureCoding = 8 };

constexpr bool IsExtension(ByteView bytes, ExtensionId id) {
  return bytes.size() > SPL::kStartCodeSize && SPL::HasStartCode(bytes, kExtensionStartCode) &&
         static_cast<ExtensionId>(bytes[SPL::kStartCodeSize] >> 4) == id;
}

}  // namespace SPL_VES
