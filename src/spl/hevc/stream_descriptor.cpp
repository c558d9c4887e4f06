#include "spl/hevc/stream_descriptor.h"

#include <algorithm>

namespace SPL_HEVC {

bool HEVCStreamDescriptor::Detect(ByteView data) {
  // A VPS that the end of the data cuts off begins within this many bytes of it.
  constexpr size_t kTailSize = 100;
  Reset();
  DetectorStateMachine detector(units_);
  detector.Scan(data, /*flush=*/false);
  config_position_ = detector.GetPosition();
  if (!config_position_) config_position_ = data.last(std::min(data.size(), kTailSize)).data();
  return detector.IsFinished();
}

}  // namespace SPL_HEVC
