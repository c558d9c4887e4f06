#pragma once

#include <cstdint>

#include "spl/base_stream_detector.h"
#include "spl/hevc/detector.h"

namespace SPL_HEVC {

// Tells whether data is an HEVC elementary stream, and keeps its parameter sets and SEI units.
class HEVCStreamDescriptor : public SPL::BaseStreamDetector {
 public:
  // True if `data` holds a VPS, an SPS, a PPS and a whole access unit.
  bool Detect(ByteView data);
  void Reset() override { units_ = {}; }

  const StoredUnits& GetUnits() const { return units_; }

  // Where in the data of the last Detect the configuration begins, or a search for it should go on.
  const uint8_t* GetConfigPosition() const { return config_position_; }

 private:
  StoredUnits units_;
  const uint8_t* config_position_ = nullptr;
};

}  // namespace SPL_HEVC
