/*
 * Spells the sample tables of a track from plain lists of numbers, which WordsToBytes turns into
 * big-endian words behind a header and a count.
 */
#pragma once

#include <string_view>
#include <vector>

#include "support/byte_builder.h"

using Words = std::vector<uint32_t>;

inline Bytes WordsToBytes(const Words& words) {
  Bytes bytes(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) {
    StoreBigEndian(std::span(bytes).subspan(i * 4, 4), words[i]);
  }
  return bytes;
}

// A full box of a count and then entries of `width` words each.
inline Bytes TableBox(std::string_view type, size_t width, const Words& words) {
  // The words must make whole entries: six words of width 2 give a count of 3, but a seventh would
  // be written without being counted.
  return Box(type, FullHeader(0), U32s(words.size() / width), WordsToBytes(words));
}

inline Bytes Stts(const Words& runs) { return TableBox("stts", 2, runs); }
inline Bytes Ctts(const Words& runs) { return TableBox("ctts", 2, runs); }
inline Bytes Stsc(const Words& records) { return TableBox("stsc", 3, records); }
inline Bytes Stco(const Words& offsets) { return TableBox("stco", 1, offsets); }
inline Bytes Stss(const Words& samples) { return TableBox("stss", 1, samples); }
inline Bytes Stps(const Words& samples) { return TableBox("stps", 1, samples); }
inline Bytes Stsz(const Words& sizes) {
  // A common size of 0 says that a table with one size per sample follows.
  return Box("stsz", FullHeader(0), U32s(0, sizes.size()), WordsToBytes(sizes));
}
inline Bytes ConstantStsz(uint32_t size, uint32_t count) {
  return Box("stsz", FullHeader(0), U32s(size, count));
}
