/*
 * Follows slice headers in decoding order to tell where pictures and frames begin and to compute
 * picture order counts. PutSlice compares each slice with the one before it and then stores it for
 * the next call. Counts of type 0 build on the last reference picture, those of types 1 and 2 on a
 * running offset that grows when frame_num wraps. PairField uses the same two field flags as
 * PutSlice to report when both fields of a frame have been given.
 */
#include "spl/h264/state_slices.h"

#include <algorithm>
#include <numeric>

#include "spl/video_syntax.h"

namespace SPL_H264 {
namespace {

// MaxFrameNum or MaxPicOrderCntLsb. The values that they bound have at most 32 bits.
uint64_t GetRange(uint32_t log2_minus4) { return uint64_t{16} << std::min(log2_minus4, 28u); }

// A frame counts as the earlier of its fields.
int32_t SelectCount(const H264HdrSlice& slice, uint32_t top, uint32_t bottom) {
  // The sums are made unsigned, where wrapping is well defined, and turned signed here: 0xFFFFFFFE
  // becomes -2.
  if (slice.field_pic_flag) return static_cast<int32_t>(slice.bottom_field_flag ? bottom : top);
  return std::min(static_cast<int32_t>(top), static_cast<int32_t>(bottom));
}

// The sum of the first `count` offsets of the cycle, as far as they are stored.
uint32_t SumOffsets(const H264HdrSeqParSet& sps, uint32_t count) {
  const auto& offsets = sps.offset_for_ref_frame;
  const auto end = offsets.begin() + std::min<size_t>(count, offsets.size());
  return static_cast<uint32_t>(std::accumulate(offsets.begin(), end, int64_t{0}));
}

// ITU-T H.264, 8.2.1.2.
int32_t CountFromCycle(const H264HdrSlice& slice, const H264HdrSeqParSet& sps,
                       uint32_t abs_frame_num) {
  const uint32_t length = sps.num_ref_frames_in_pic_order_cnt_cycle;
  // A picture that is not a reference takes the expected count of the frame before it, plus its
  // own offset below.
  if (!slice.IsReference() && abs_frame_num > 0) --abs_frame_num;
  uint32_t expected = 0;
  // An empty cycle would divide by zero. With offsets 2 and 4, reference frame 5 has two full
  // cycles and one offset more: 2 * 6 + 2 = 14.
  if (length > 0) {
    expected =
        abs_frame_num / length * SumOffsets(sps, length) + SumOffsets(sps, abs_frame_num % length);
  }
  if (!slice.IsReference()) expected += sps.offset_for_non_ref_pic;
  const uint32_t top = expected + slice.delta_pic_order_cnt[0];
  const uint32_t bottom = top + sps.offset_for_top_to_bottom_field + slice.delta_pic_order_cnt[1];
  return SelectCount(slice, top, bottom);
}

// ITU-T H.264, 8.2.1.3.
int32_t CountFromFrameNum(const H264HdrSlice& slice, uint32_t abs_frame_num) {
  if (slice.IsIdr()) return 0;
  // A picture that is not a reference comes just before the reference with the same number: 3
  // gives 5 instead of 6.
  return static_cast<int32_t>(2 * abs_frame_num - (slice.IsReference() ? 0 : 1));
}

}  // namespace

void H264StateSlices::PutSlice(const H264HdrSlice& slice, const H264HdrSeqParSet& sps) {
  if (!sps.IsValid()) return;
  // Computed for each slice, not just the first of a picture. Further slices of the same picture
  // yield the same count, as neither the lsb nor frame_num has moved.
  const int32_t count = CountPicture(slice, sps);
  new_picture_ = BeginsPicture(slice, sps);
  new_frame_ = new_picture_ && (!slice.field_pic_flag || FieldBeginsFrame(slice));
  if (new_picture_) {
    pic_order_cnt_ = count;
    last_frame_num_ = slice.frame_num;
    if (slice.field_pic_flag) {
      // Cleared before this field is marked, so that the flags describe the new frame alone.
      if (new_frame_) top_field_seen_ = bottom_field_seen_ = false;
      MarkFieldSeen(slice);
    }
  }
  // Must come last, because the count and both tests above compare with the slice before.
  previous_ = slice;
}

// A frame is complete by itself. Of two fields, the first gives false and the one of opposite
// parity gives true, which also clears the flags for the next pair.
bool H264StateSlices::PairField(const H264HdrSlice& slice) {
  if (!slice.field_pic_flag) return true;
  MarkFieldSeen(slice);
  if (!top_field_seen_ || !bottom_field_seen_) return false;
  top_field_seen_ = bottom_field_seen_ = false;
  return true;
}

int32_t H264StateSlices::CountPicture(const H264HdrSlice& slice, const H264HdrSeqParSet& sps) {
  if (sps.pic_order_cnt_type == 0) return CountFromLsb(slice, sps);
  const uint32_t abs_frame_num = AdvanceFrameNum(slice, sps);
  return sps.pic_order_cnt_type == 1 ? CountFromCycle(slice, sps, abs_frame_num)
                                     : CountFromFrameNum(slice, abs_frame_num);
}

// ITU-T H.264, 8.2.1.1.
int32_t H264StateSlices::CountFromLsb(const H264HdrSlice& slice, const H264HdrSeqParSet& sps) {
  if (slice.IsIdr()) prev_pic_order_cnt_lsb_ = prev_pic_order_cnt_msb_ = 0;
  const uint32_t lsb = slice.pic_order_cnt_lsb;
  // A large jump in the lsb means that it wrapped: with a range of 16, going from 14 to 2 raises
  // the msb by 16, and the count becomes 18.
  const uint32_t msb =
      SPL::DerivePicOrderCntMsb(lsb, prev_pic_order_cnt_lsb_, prev_pic_order_cnt_msb_,
                                GetRange(sps.log2_max_pic_order_cnt_lsb_minus4));
  // Later slices measure from the last reference picture, so other pictures must not move the
  // base.
  if (slice.IsReference()) {
    prev_pic_order_cnt_lsb_ = lsb;
    prev_pic_order_cnt_msb_ = msb;
  }
  return SelectCount(slice, msb + lsb, msb + lsb + slice.delta_pic_order_cnt_bottom);
}

// FrameNumOffset + frame_num.
uint32_t H264StateSlices::AdvanceFrameNum(const H264HdrSlice& slice, const H264HdrSeqParSet& sps) {
  if (slice.IsIdr()) {
    frame_num_offset_ = 0;
  } else if (slice.frame_num < previous_.frame_num) {
    // A smaller frame_num means it wrapped: with a range of 16, going from 15 to 0 adds 16, so the
    // result still grows.
    frame_num_offset_ += static_cast<uint32_t>(GetRange(sps.log2_max_frame_num_minus4));
  }
  return frame_num_offset_ + slice.frame_num;
}

bool H264StateSlices::BeginsPicture(const H264HdrSlice& slice, const H264HdrSeqParSet& sps) const {
  const auto differs = [&](auto field) { return slice.*field != previous_.*field; };
  if (!slice.IsValid() || !previous_.IsValid()) return true;
  // Two IDR pictures in a row can agree in all other fields, so their ids tell them apart.
  if (slice.IsIdr() && previous_.IsIdr() && differs(&H264HdrSlice::idr_pic_id)) return true;
  if (differs(&H264HdrSlice::pic_parameter_set_id) || differs(&H264HdrSlice::frame_num) ||
      differs(&H264HdrSlice::field_pic_flag) || differs(&H264HdrSlice::bottom_field_flag)) {
    return true;
  }
  // Only the elements that the count type uses are compared. Type 2 has none, so the checks above
  // decide alone.
  if (sps.pic_order_cnt_type == 0) {
    return (!slice.field_pic_flag && differs(&H264HdrSlice::pic_order_cnt_lsb)) ||
           differs(&H264HdrSlice::delta_pic_order_cnt_bottom);
  }
  return sps.pic_order_cnt_type == 1 && differs(&H264HdrSlice::delta_pic_order_cnt);
}

bool H264StateSlices::FieldBeginsFrame(const H264HdrSlice& slice) const {
  // The second field shares the frame_num of the first. If both parities were already seen, the
  // frame is full and this field opens another, as does an IDR field after a slice that is not
  // IDR.
  return slice.frame_num != last_frame_num_ || (top_field_seen_ && bottom_field_seen_) ||
         (slice.IsIdr() && previous_.IsValid() && !previous_.IsIdr());
}

void H264StateSlices::MarkFieldSeen(const H264HdrSlice& slice) {
  (slice.bottom_field_flag ? bottom_field_seen_ : top_field_seen_) = true;
}

}  // namespace SPL_H264
