#pragma once

#include <cstdint>

#include "spl/base_header.h"

namespace SPL_H264 {

// Values of nal_unit_type (ITU-T H.264, Table 7-1).
enum NalUnitType : uint8_t {
  kNonIdrSlice = 1,
  kIdrSlice = 5,
  kSei = 6,
  kSequenceParameterSet = 7,
  kPictureParameterSet = 8,
  kAccessUnitDelimiter = 9,
  kEndOfSequence = 10,
  kEndOfStream = 11,
  kSubsetSequenceParameterSet = 15,
  kAuxiliarySlice = 19,
  kSliceExtension = 20,
};

// The header of a NAL unit (ITU-T H.264, 7.3.1), and the base of the classes that read further.
// A unit is given with its start code.
class H264HdrNU : public SPL::BaseHeaderSimple {
 public:
  virtual bool Parse(ByteView unit);

  // Whether `unit` begins with a start code and the header of a unit that this class reads.
  bool Matches(ByteView unit);

  uint8_t start_code_length = 0;
  uint8_t nal_ref_idc = 0;
  uint8_t nal_unit_type = 0;

 protected:
  virtual bool TakesType(uint8_t type) const;

  // Reads the start code and the header byte, which `min_payload` bytes must follow.
  bool ParseHeader(ByteView unit, size_t min_payload);
  bool ParseHeaderByte(uint8_t byte);

  // A reader of what follows the header that was parsed.
  SPL::BitstreamReader OpenPayload(ByteView unit) const;

 private:
  bool TakesHeaderByte(uint8_t byte) const;
};

}  // namespace SPL_H264
