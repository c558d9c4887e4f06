/*
 * Checks the start code and header byte of an H.264 NAL unit and gives derived classes a reader
 * for the rest. Parse and Matches both end in TakesHeaderByte, which asks the virtual TakesType,
 * so a derived class changes the accepted types by overriding that one method.
 */
#include "spl/h264/nal_unit.h"

#include "spl/h264/scanner.h"

namespace SPL_H264 {
namespace {

constexpr uint8_t kForbiddenZeroBit = 0x80;
constexpr uint8_t kTypeMask = 0x1F;

}  // namespace

bool H264HdrNU::Parse(ByteView unit) { return ParseHeader(unit, 0); }

bool H264HdrNU::Matches(ByteView unit) {
  start_code_length = StartCodeLength(unit);
  return start_code_length != 0 && unit.size() > start_code_length &&
         TakesHeaderByte(unit[start_code_length]);
}

bool H264HdrNU::TakesType(uint8_t type) const {
  return (type >= kNonIdrSlice && type <= kSubsetSequenceParameterSet) || type == kAuxiliarySlice ||
         type == kSliceExtension;
}

bool H264HdrNU::ParseHeader(ByteView unit, size_t min_payload) {
  start_code_length = StartCodeLength(unit);
  if (start_code_length == 0 && !unit.empty()) return Rejected();
  // Equality counts as truncated too, so that the header byte exists even if min_payload is 0.
  if (unit.size() <= start_code_length + min_payload) return Truncated();
  return ParseHeaderByte(unit[start_code_length]);
}

bool H264HdrNU::ParseHeaderByte(uint8_t byte) {
  nal_ref_idc = byte >> 5 & 3;
  nal_unit_type = byte & kTypeMask;
  return TakesHeaderByte(byte) ? Parsed() : Rejected();
}

SPL::BitstreamReader H264HdrNU::OpenPayload(ByteView unit) const {
  // Relies on start_code_length, so the header must have been parsed from this same unit.
  return SPL::BitstreamReader(unit.subspan(start_code_length + 1),
                              /*remove_emulation_prevention=*/true);
}

bool H264HdrNU::TakesHeaderByte(uint8_t byte) const {
  return (byte & kForbiddenZeroBit) == 0 && TakesType(byte & kTypeMask);
}

}  // namespace SPL_H264
