#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "spl/bytes.h"

// A four-character code: its bytes in file order, most significant first.
using FourCC = uint32_t;

consteval FourCC operator""_4cc(const char* text, size_t length) {
  if (length != 4) throw std::length_error("a four-character code has four characters");
  FourCC code = 0;
  for (size_t i = 0; i < length; ++i) code = code << 8 | static_cast<uint8_t>(text[i]);
  return code;
}

constexpr FourCC BytesToFourCC(const uint8_t* bytes) { return LoadBigEndian<FourCC>(bytes); }

// The four bytes as they are.
inline std::string FourCCToString(FourCC code) {
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
          static_cast<char>(code >> 8), static_cast<char>(code)};
}

// The four bytes, with a dot for each that is not printable.
inline std::string FourCCToText(FourCC code) {
  std::string text = FourCCToString(code);
  for (char& letter : text) {
    if (letter < ' ' || letter > '~') letter = '.';
  }
  return text;
}
