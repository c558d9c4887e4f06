/*
 * Runs a small state machine over the units of an H.265 stream to find the unit that ends an
 * access unit, and derives a picture order count for each valid slice. Parameter sets are filed
 * first and then count as ordinary units. CountPicture looks them up by the ids in the slice, so
 * they must be put in before the slices that use them.
 */
#include "spl/hevc/access_unit_collector.h"

#include "spl/video_syntax.h"

namespace SPL_HEVC {
namespace {

// Whether later pictures may take this one as prevTid0Pic.
bool IsTid0Picture(const THEVCHdrSlice& slice) {
  const uint8_t type = slice.nal_unit_type;
  const bool is_leading = type >= kRadlN && type <= kRaslR;
  // Below kBlaWLp the even types are sub-layer non-reference pictures: 0 is one, 1 is not.
  const bool is_sub_layer_non_reference = type < kBlaWLp && type % 2 == 0;
  return slice.nuh_temporal_id_plus1 == 1 && type <= kReservedIrap23 && !is_leading &&
         !is_sub_layer_non_reference;
}

}  // namespace

bool HEVCAUCollector::PutSlice(const THEVCHdrSlice& slice) {
  if (!slice.IsValid()) return false;
  Move(slice.first_slice_segment_in_pic_flag ? kFirstSegment : kLaterSegment);
  pic_order_cnt_ = CountPicture(slice);
  // Updated only after the count is worked out, as CountPicture starts from the earlier picture.
  if (slice.IsIdr() || IsTid0Picture(slice)) prev_tid0_pic_order_cnt_ = pic_order_cnt_;
  return true;
}

bool HEVCAUCollector::PutNU(const THEVCHdrNU& header) {
  if (!header.IsValid()) return false;
  const uint8_t type = header.nal_unit_type;
  const bool is_suffix = type == kEndOfSequence || type == kEndOfBitstream || type == kSuffixSei;
  Move(is_suffix ? kSuffixUnit : kPrefixUnit);
  return true;
}

bool HEVCAUCollector::PutSPS(const THEVCHdrSPS& sps) {
  if (sps.IsValid()) sps_map_.insert_or_assign(sps.GetId(), sps);
  return PutNU(sps);
}

bool HEVCAUCollector::PutPPS(const THEVCHdrPPS& pps) {
  if (pps.IsValid()) pps_map_.insert_or_assign(pps.GetId(), pps);
  return PutNU(pps);
}

void HEVCAUCollector::Move(Event event) {
  // Rows are states and columns are events, both in the order of their enums. The unit that
  // completes an access unit already belongs to the next one, so kNextPicture goes on like
  // kInPicture, and kNextPrefix like kNoPicture. Two pictures of one segment each give kInPicture,
  // then kNextPicture.
  static constexpr State kNext[kStateCount][kEventCount] = {
      {kInPicture, kInPicture, kNoPicture, kNoPicture},
      {kNextPicture, kInPicture, kInPicture, kNextPrefix},
      {kNextPicture, kInPicture, kInPicture, kNextPrefix},
      {kInPicture, kInPicture, kNoPicture, kNoPicture},
  };
  state_ = kNext[state_][event];
}

uint32_t HEVCAUCollector::CountPicture(const THEVCHdrSlice& slice) {
  if (slice.IsIdr()) return 0;
  const uint32_t lsb = slice.slice_pic_order_cnt_lsb;
  if (slice.nal_unit_type >= kBlaWLp && slice.nal_unit_type <= kBlaNLp) return lsb;

  // A parameter set that was not given counts as one with the default values.
  const THEVCHdrPPS& pps = pps_map_[slice.slice_pic_parameter_set_id];
  const uint32_t max_lsb = 1u << sps_map_[pps.pps_seq_parameter_set_id].GetPicOrderCntLsbBits();
  // This holds for wrapped counts too, as max_lsb divides 2^32. With max_lsb 16, a count of -2 is
  // kept as 2^32 - 2 and splits into 14 and 2^32 - 16, which stands for -16.
  const uint32_t prev_lsb = prev_tid0_pic_order_cnt_ % max_lsb;
  const uint32_t prev_msb = prev_tid0_pic_order_cnt_ - prev_lsb;
  return SPL::DerivePicOrderCntMsb(lsb, prev_lsb, prev_msb, max_lsb) + lsb;
}

}  // namespace SPL_HEVC
