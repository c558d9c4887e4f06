#pragma once

#include <cstdint>

#include "spl/hevc/slice.h"

namespace SPL_HEVC {

// Follows the units of a stream to see where an access unit ends (ITU-T H.265, 7.4.2.4.4), and
// works out picture order counts (8.3.1).
class HEVCAUCollector {
 public:
  // Each gives false, and does nothing, for a header that is not valid.
  bool PutSlice(const THEVCHdrSlice& slice);
  bool PutNU(const THEVCHdrNU& header);
  bool PutSPS(const THEVCHdrSPS& sps);
  bool PutPPS(const THEVCHdrPPS& pps);

  // Whether the last unit was the first one behind an access unit.
  bool IsComplete() const { return state_ == kNextPicture || state_ == kNextPrefix; }
  void ResetState() { state_ = kNoPicture; }
  int32_t GetPicOrderCnt() const { return static_cast<int32_t>(pic_order_cnt_); }

 private:
  enum State : uint8_t { kNoPicture, kInPicture, kNextPicture, kNextPrefix, kStateCount };
  enum Event : uint8_t { kFirstSegment, kLaterSegment, kSuffixUnit, kPrefixUnit, kEventCount };

  void Move(Event event);
  uint32_t CountPicture(const THEVCHdrSlice& slice);

  State state_ = kNoPicture;
  uint32_t pic_order_cnt_ = 0;  // Modulo 2^32, as a faulty stream can drive it beyond any range.
  uint32_t prev_tid0_pic_order_cnt_ = 0;
  SpsMap sps_map_;
  PpsMap pps_map_;
};

}  // namespace SPL_HEVC
