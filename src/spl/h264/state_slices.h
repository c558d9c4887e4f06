#pragma once

#include <cstdint>

#include "spl/h264/sequence_parameter_set.h"
#include "spl/h264/slice.h"

namespace SPL_H264 {

// Follows the slices of one stream: where pictures and frames begin (ITU-T H.264, 7.4.1.2.4), and
// their order counts (8.2.1, leaving memory management operation 5 aside).
class H264StateSlices {
 public:
  void Reset() { *this = H264StateSlices(); }

  // Does nothing unless `sps` is valid.
  void PutSlice(const H264HdrSlice& slice, const H264HdrSeqParSet& sps);

  // Whether the last slice began a picture (a frame or a field), and a frame or a pair of fields.
  bool IsNewPicture() const { return new_picture_; }
  bool IsNewFrame() const { return new_frame_; }
  int32_t GetPicOrderCnt() const { return pic_order_cnt_; }

  // Notes the parity of a field. True if `slice` is of a frame or completes a pair of fields.
  bool PairField(const H264HdrSlice& slice);

 private:
  int32_t CountFromLsb(const H264HdrSlice& slice, const H264HdrSeqParSet& sps);
  uint32_t AdvanceFrameNum(const H264HdrSlice& slice, const H264HdrSeqParSet& sps);
  int32_t CountPicture(const H264HdrSlice& slice, const H264HdrSeqParSet& sps);
  bool BeginsPicture(const H264HdrSlice& slice, const H264HdrSeqParSet& sps) const;
  bool FieldBeginsFrame(const H264HdrSlice& slice) const;
  void MarkFieldSeen(const H264HdrSlice& slice);

  H264HdrSlice previous_;
  int64_t last_frame_num_ = -1;  // Of the slice that last began a picture.
  int32_t pic_order_cnt_ = 0;
  bool new_picture_ = true;
  bool new_frame_ = true;
  bool top_field_seen_ = false;
  bool bottom_field_seen_ = false;

  // Counts are worked out modulo 2^32, as a faulty stream can drive them beyond any range.
  uint32_t prev_pic_order_cnt_lsb_ = 0;
  uint32_t prev_pic_order_cnt_msb_ = 0;
  uint32_t frame_num_offset_ = 0;
};

}  // namespace SPL_H264
