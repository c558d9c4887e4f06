#include "spl/hevc/stream_descriptor.h"

namespace SPL_HEVC {

bool HEVCStreamDescriptor::Detect(ByteView data) {
  Reset();
  DetectorStateMachine detector(units_);
  detector.Scan(data, /*flush=*/false);
  config_position_ = detector.GetPosition();
  if (!config_position_) config_position_ = data.data() + GetResumeOffset(data);
  return detector.IsFinished();
}

}  // namespace SPL_HEVC
