// Adds to libFuzzer's mutations some that change the length of a box and keep the sizes of the
// boxes around it true, which chance alone would hardly ever do.

#include <algorithm>
#include <cctype>
#include <random>

#include "spl/bytes.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

// A size of four bytes, then a type of four. The size counts these 8 bytes as well.
constexpr size_t kHeaderSize = 8;

// Whatever looks like a box, at any depth.
std::vector<std::span<uint8_t>> FindBoxes(std::span<uint8_t> data) {
  const auto is_type_letter = [](uint8_t letter) { return std::isprint(letter) != 0; };
  std::vector<std::span<uint8_t>> boxes;
  // Steps by one byte rather than by whole boxes, which is how boxes inside others are found. The
  // result is ordered by where they start.
  for (; data.size() >= kHeaderSize; data = data.subspan(1)) {
    const size_t size = LoadBigEndian<uint32_t>(data.data());
    if (size < kHeaderSize || size > data.size()) continue;
    if (std::ranges::all_of(data.subspan(4, 4), is_type_letter)) boxes.push_back(data.first(size));
  }
  return boxes;
}

Bytes MutatePayload(ByteView box) {
  constexpr size_t kMostGrowth = 64;
  Bytes changed(box.begin(), box.end());
  const size_t size = box.size() - kHeaderSize;
  // The mutation works in place and may lengthen the payload, so the room has to be there first. A
  // box of 20 bytes has a payload of 12, which may become up to 76; if it becomes 30, the box is
  // cut to 38 bytes and its size field set to 38.
  changed.resize(box.size() + kMostGrowth);
  changed.resize(kHeaderSize + LLVMFuzzerMutate(&changed[kHeaderSize], size, size + kMostGrowth));
  StoreBigEndian(std::span(changed).first(4), changed.size());
  return changed;
}

// What takes the place of `box`.
Bytes Replace(ByteView box, ByteView other, std::minstd_rand& random) {
  Bytes bytes;
  const auto append = [&](ByteView more) { bytes.insert(bytes.end(), more.begin(), more.end()); };
  // One time in four the box is repeated 0 to 4 times, where 0 removes it; one in four another box
  // follows it; otherwise its payload changes.
  switch (random() % 4) {
    case 0:
      for (auto count = random() % 5; count > 0; --count) append(box);
      return bytes;
    case 1:
      append(box);
      append(other);
      return bytes;
    default:
      return MutatePayload(box);
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned seed) {
  std::minstd_rand random(seed);
  if (random() % 4 != 0) return LLVMFuzzerMutate(data, size, max_size);
  const std::vector<std::span<uint8_t>> boxes = FindBoxes({data, size});
  if (boxes.empty()) return LLVMFuzzerMutate(data, size, max_size);

  const std::span<uint8_t> box = boxes[random() % boxes.size()];
  Bytes rest = Replace(box, boxes[random() % boxes.size()], random);
  const size_t new_size = size - box.size() + rest.size();
  // Checked before anything is written, so the plain mutation still gets the data unchanged.
  if (new_size == 0 || new_size > max_size) return LLVMFuzzerMutate(data, size, max_size);

  for (const std::span<uint8_t> outer : boxes) {
    // Starting strictly earlier leaves out the box itself. If 100 bytes become 160, a surrounding
    // box of 300 becomes 360.
    if (outer.data() < box.data() && outer.data() + outer.size() >= box.data() + box.size()) {
      StoreBigEndian(outer.first(4), outer.size() - box.size() + rest.size());
    }
  }
  // The tail is copied out before the replacement goes in, since a longer replacement would
  // overwrite it.
  rest.insert(rest.end(), box.data() + box.size(), data + size);
  std::ranges::copy(rest, box.data());
  return new_size;
}
