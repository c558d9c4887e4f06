#pragma once

#include <cstdint>

#include "spl/base_header.h"

namespace SPL_HEVC {

// Values of nal_unit_type (ITU-T H.265, Table 7-1).
enum NalUnitType : uint8_t {
  kRadlN = 6,
  kRaslR = 9,
  kBlaWLp = 16,
  kBlaNLp = 18,
  kIdrWRadl = 19,
  kIdrNLp = 20,
  kCra = 21,
  kReservedIrap22 = 22,
  kReservedIrap23 = 23,
  kVps = 32,
  kSps = 33,
  kPps = 34,
  kEndOfSequence = 36,
  kEndOfBitstream = 37,
  kPrefixSei = 39,
  kSuffixSei = 40,
};

// The header of a NAL unit (ITU-T H.265, 7.3.1.2), and the base of the classes that read further.
// A unit is given with its start code.
class THEVCHdrNU : public SPL::BaseHeaderSimple {
 public:
  // Notes the length of the start code ahead without moving over it.
  bool ReadStartCode(SPL::BitstreamReader& bits);
  bool ReadStartCodeBytes(ByteView unit);

  virtual bool ParseBits(SPL::BitstreamReader& bits);
  bool Parse(ByteView unit);

  bool IsVCL() const { return nal_unit_type < kVps; }
  bool IsIdr() const { return nal_unit_type == kIdrWRadl || nal_unit_type == kIdrNLp; }
  bool IsSei() const { return nal_unit_type == kPrefixSei || nal_unit_type == kSuffixSei; }

  uint8_t start_code_length = 0;
  uint8_t nal_unit_type = 0;
  uint8_t nuh_layer_id = 0;
  uint8_t nuh_temporal_id_plus1 = 0;

 protected:
  static SPL::BitstreamReader Open(ByteView unit) {
    return SPL::BitstreamReader(unit, /*remove_emulation_prevention=*/true);
  }

  // Resets the object and reads the header.
  bool ParseHeader(SPL::BitstreamReader& bits);
  bool ParseHeader(SPL::BitstreamReader& bits, NalUnitType expected);
};

}  // namespace SPL_HEVC
