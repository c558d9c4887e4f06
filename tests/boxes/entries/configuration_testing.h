#pragma once

#include <algorithm>
#include <string>

#include "support/box_testing.h"
#include "support/media.h"

inline const Bytes kStartCode = U32(1);

// The last box of `type` in the file at `path`, wherever it stands.
inline Bytes CutBox(const std::string& path, std::string_view type) {
  const Bytes file = LoadFile(path);
  const Bytes name = Text(type);
  const auto found = std::find_end(file.begin(), file.end(), name.begin(), name.end());
  if (found == file.end()) throw std::runtime_error("no such box in " + path);
  const auto start = found - 4;
  return {start, start + LoadBigEndian<uint32_t>(&*start)};
}

// A unit as it stands in a decoder configuration record.
inline Bytes Counted(const Bytes& unit) { return Join(BigEndian(unit.size(), 2), unit); }
