/*
 * Builds a sample description box from the inside out: the visual and sound builders put their
 * fixed fields ahead of the caller's pieces, SampleEntry wraps the lot, and SampleDescription
 * counts the finished entries.
 */
#pragma once

#include "support/byte_builder.h"

// Spells sample entries (ISO/IEC 14496-12, 8.5.2). `rest` is what follows the fields of version 0.

template <class... Piece>
Bytes SampleEntry(std::string_view format, const Piece&... rest) {
  return Box(format, Zeros(6), U16(1), rest...);
}

template <class... Piece>
Bytes VisualEntry(std::string_view format, uint16_t width, uint16_t height, const Piece&... rest) {
  return SampleEntry(format, Zeros(16), U16(width), U16(height), U32s(72 << 16, 72 << 16, 0),
                     U16(1), Zeros(32), U16(24), U16(0xFFFF), rest...);
}

template <class... Piece>
Bytes SoundEntry(std::string_view format, uint16_t version, uint16_t channel_count, uint16_t rate,
                 const Piece&... rest) {
  // The rate is the whole part of a 16.16 number, so it must stay below 65536.
  return SampleEntry(format, U16(version), Zeros(6), U16(channel_count), U16(16), Zeros(4),
                     U16(rate), U16(0), rest...);
}

template <class... Entry>
Bytes SampleDescription(const Entry&... entries) {
  return Box("stsd", FullHeader(0), U32(sizeof...(entries)), entries...);
}
