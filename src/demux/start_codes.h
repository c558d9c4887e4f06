#pragma once

#include <cstdint>
#include <span>

#include "spl/bytes.h"

// Turns NAL units behind lengths of 1 to 4 bytes (ISO/IEC 14496-15, 4.3.2) into NAL units behind
// start codes (ITU-T H.264, Annex B). A length that runs past the end of its sample stands for the
// rest of the sample; bytes at the end that are too few for a unit stay as they are.
class StartCodeConverter {
 public:
  // A `length_size` of 0, from a stream that does not state one, means 4.
  explicit StartCodeConverter(size_t length_size)
      : length_size_(length_size != 0 ? length_size : 4) {}

  // How many bytes at the front of `piece` are whole units, with `rest` bytes of the sample to go.
  size_t MeasureWholeUnits(ByteView piece, uint64_t rest) const;

  // The results of these two live until the next conversion.

  // Start codes take four bytes. Where lengths do too, `units` is changed in place, unless it is
  // shared with something that needs it as it is.
  ByteView ConvertNalUnitsToAnnexB(std::span<uint8_t> units, bool is_shared = false);
  // Start codes take as many bytes as the lengths did, unless those are too short for one.
  ByteView ConvertCopy(ByteView units);

 private:
  template <class Visit>
  size_t ForEachUnit(ByteView units, Visit visit) const;
  void ReplaceNalLengthsWithStartCodes(std::span<uint8_t> units) const;
  ByteView CopyWithStartCodes(ByteView units, size_t start_code_size);

  size_t length_size_;
  Bytes buffer_;
};
