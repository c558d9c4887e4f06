/*
 * Reads the start code and the two-byte header of an H.265 NAL unit, and rejects units whose
 * header breaks the syntax.
 */
#include "spl/hevc/nal_unit.h"

namespace SPL_HEVC {
namespace {

constexpr int32_t kHeaderBits = 16;
constexpr int32_t kShortestUnitBits = 24 + kHeaderBits;

}  // namespace

bool THEVCHdrNU::ReadStartCode(SPL::BitstreamReader& bits) {
  start_code_length = 0;
  if (bits.GetBitsLeft() < kShortestUnitBits) return Truncated();
  // The two tests exclude each other: 00 00 00 01 matches only the first, as its leading 24 bits
  // are 0.
  if (bits.PeekBits(32) == 1) start_code_length = 4;
  if (bits.PeekBits(24) == 1) start_code_length = 3;
  return start_code_length != 0 ? Parsed() : Rejected();
}

bool THEVCHdrNU::ReadStartCodeBytes(ByteView unit) {
  SPL::BitstreamReader bits(unit);
  return ReadStartCode(bits);
}

bool THEVCHdrNU::ParseBits(SPL::BitstreamReader& bits) { return ParseHeader(bits); }

bool THEVCHdrNU::Parse(ByteView unit) {
  SPL::BitstreamReader bits = Open(unit);
  // Virtual, so a derived class reads its own content through the same Parse.
  return ParseBits(bits);
}

bool THEVCHdrNU::ParseHeader(SPL::BitstreamReader& bits) {
  Reset();
  if (!ReadStartCode(bits)) return Rejected();
  bits.SkipBits(8 * start_code_length);
  // The earlier length check allows for a start code of three bytes. With four, a unit of 40 bits
  // has only 8 left here.
  if (bits.GetBitsLeft() < kHeaderBits) return Truncated();
  if (bits.ReadFlag()) return Rejected();  // forbidden_zero_bit
  nal_unit_type = bits.ReadBits(6);
  nuh_layer_id = bits.ReadBits(6);
  nuh_temporal_id_plus1 = bits.ReadBits(3);
  // The element is the temporal id plus 1, so 0 is not a legal value.
  return nuh_temporal_id_plus1 != 0 ? Parsed(bits) : Rejected(bits);
}

bool THEVCHdrNU::ParseHeader(SPL::BitstreamReader& bits, NalUnitType expected) {
  if (!ParseHeader(bits)) return false;
  return nal_unit_type == expected ? Parsed() : Rejected();
}

}  // namespace SPL_HEVC
