/*
 * Converts a descriptor's length to and from groups of seven bits, at most four of them.
 */
#include "boxes/descriptor_length.h"

namespace {

constexpr int kBitsPerByte = 7;
constexpr uint8_t kContinues = 0x80;

}  // namespace

uint32_t ReadExpandableLength(BoxReader& in) {
  uint32_t length = 0;
  for (int i = 0; i < kMaxDescriptorLengthBytes; ++i) {
    const auto byte = in.Get<uint8_t>();
    length = length << kBitsPerByte | (byte & ~kContinues);
    if ((byte & kContinues) == 0) break;
  }
  return length;
}

void WriteExpandableLength(BoxWriter& out, uint32_t length, int min_bytes) {
  for (int i = kMaxDescriptorLengthBytes - 1; i > 0; --i) {
    const uint32_t upper_bits = length >> i * kBitsPerByte;
    // With `min_bytes` 1, a length of 200 gives 0x81 0x48: 200 >> 7 is 1, and 72 remains.
    if (upper_bits != 0 || i < min_bytes) out(static_cast<uint8_t>(upper_bits | kContinues));
  }
  out(static_cast<uint8_t>(length & ~kContinues));
}
