#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Three letters of ISO 639-2/T as boxes store them, in five bits each (ISO/IEC 14496-12, 8.4.2.3).
constexpr uint16_t PackLanguage(std::string_view letters) {
  uint16_t packed = 0;
  for (const char letter : letters.substr(0, 3)) {
    packed = static_cast<uint16_t>(packed << 5 | (letter & 0x1F));
  }
  return packed;
}

inline std::string UnpackLanguage(uint16_t packed) {
  const auto letter = [packed](int shift) {
    return static_cast<char>(0x60 | (packed >> shift & 0x1F));
  };
  return {letter(10), letter(5), letter(0)};
}
