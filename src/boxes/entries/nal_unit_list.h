#pragma once

#include <vector>

#include "boxes/box_reader.h"

// H.264 or HEVC NAL units without start codes or lengths, in bytes that the caller keeps alive. A
// decoder configuration record has each behind a length, and a byte stream behind a start code.
using NalUnitList = std::vector<ByteView>;

// The length in front of each unit of a record (ISO/IEC 14496-15, 5.3.3.1 and 8.3.3.1).
constexpr size_t kRecordLengthSize = 2;
constexpr bool FitsIntoRecord(ByteView unit) { return unit.size() >> 8 * kRecordLengthSize == 0; }

// Adds the next `count` units of a record to `units`. `in` must read from memory.
void ReadRecordUnits(BoxReader& in, uint32_t count, NalUnitList& units);

void AppendWithLengths(Bytes& out, std::span<const ByteView> units, size_t length_size);
void AppendWithStartCodes(Bytes& out, std::span<const ByteView> units);
