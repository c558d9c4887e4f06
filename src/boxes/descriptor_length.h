#pragma once

#include "boxes/box_reader.h"
#include "boxes/box_writer.h"

// The expandable length of an MPEG-4 descriptor (ISO/IEC 14496-1, 8.3.3): seven bits a byte, most
// significant first, with the top bit set in every byte but the last.

inline constexpr int kMaxDescriptorLengthBytes = 4;
inline constexpr uint32_t kMaxDescriptorLength = (1 << 7 * kMaxDescriptorLengthBytes) - 1;

uint32_t ReadExpandableLength(BoxReader& in);
// Takes as many bytes as `length` needs, and at least `min_bytes`.
void WriteExpandableLength(BoxWriter& out, uint32_t length, int min_bytes = 1);
