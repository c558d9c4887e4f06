#pragma once

#include <vector>

#include "spl/base_parser.h"
#include "spl/start_code.h"

namespace SPL_H264 {

// 4 or 3 if `bytes` begin with 00 00 00 01 or 00 00 01 (ITU-T H.264, B.1.1), else 0.
constexpr size_t StartCodeLength(ByteView bytes) {
  if (SPL::HasStartCodePrefix(bytes)) return 3;
  return !bytes.empty() && bytes[0] == 0 && SPL::HasStartCodePrefix(bytes.subspan(1)) ? 4 : 0;
}

// Splits H.264 or HEVC data in start-code form into NAL units.
class H264Parser : public SPL::BaseParserSimple {
 public:
  explicit H264Parser(size_t start_code_length = 4) : BaseParserSimple(start_code_length) {}
  bool IsStartCode(ByteView bytes) const override { return StartCodeLength(bytes) != 0; }
};

// The NAL units of `data`, each from its start code up to the next one or the end of the data.
inline std::vector<ByteView> SplitNalUnits(ByteView data) {
  std::vector<ByteView> units;
  H264Parser scanner;
  scanner.SetData(data);
  while (const uint8_t* start = scanner.FindNext()) {
    if (!units.empty()) units.back() = ByteView(units.back().data(), start);
    units.push_back(scanner.GetCurrent());
  }
  return units;
}

constexpr ByteView WithoutStartCode(ByteView unit) { return unit.subspan(StartCodeLength(unit)); }

}  // namespace SPL_H264

namespace functors {

using AVCParserEx = SPL_H264::H264Parser;

}  // namespace functors
