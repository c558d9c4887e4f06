/*
 * Feeds slices in decoding order to the picture state and checks the order count and the picture
 * borders it finds. Stream fixes one pair of parameter sets and builds intra slices that fit them,
 * so a test names only the unit header, frame number, low order bits and field. Count and Begins
 * both put the slice into the same state, so every call depends on the ones before it. Both
 * counters have four bits, which makes wraps easy to reach.
 */
#include "spl/h264/state_slices.h"

#include <gmock/gmock.h>

#include "support/nal_units.h"

namespace SPL_H264 {
namespace {

using testing::ElementsAre;

constexpr uint8_t kIdr = 0x65;
constexpr uint8_t kReference = 0x21;
constexpr uint8_t kDisposable = 0x01;

enum Structure { kFrame, kTop, kBottom };

// Feeds intra slices to the state. frame_num and pic_order_cnt_lsb wrap at 16.
class Stream {
 public:
  explicit Stream(uint32_t order_type, const std::vector<int32_t>& cycle = {}) {
    Bits bits = Bits().U(8, 77).U(16, 30).Ue(0).Ue(0).Ue(order_type);
    if (order_type == 0) bits.Ue(0);
    // The flag leaves the per-slice deltas out. The -1 is added for disposable pictures, the 1 for
    // bottom fields.
    if (order_type == 1) bits.Flag(true).Se(-1).Se(1).Ue(cycle.size());
    for (const int32_t offset : cycle) bits.Se(offset);
    // The first of the five bits allows fields, so each slice has a field flag.
    EXPECT_TRUE(sps_.Parse(H264Unit(0x67, bits.Ue(1).Flag(false).Ue(9).Ue(9).U(5, 0b00100))));
    EXPECT_TRUE(pps_.Parse(Hex("00 00 01 68 ce 38 80")));
  }

  H264HdrSlice Slice(uint8_t header, uint32_t frame_num, uint32_t lsb, Structure structure) const {
    Bits bits = Bits().Ue(0).Ue(7).Ue(0).U(4, frame_num).Flag(structure != kFrame);
    if (structure != kFrame) bits.Flag(structure == kBottom);
    if (header == kIdr) bits.Ue(idr_pic_id);
    if (sps_.pic_order_cnt_type == 0) bits.U(4, lsb);
    // Marking depends on the unit: two flags for an IDR slice, one for another reference, none for
    // a disposable one.
    if (header != kDisposable) bits.U(header == kIdr ? 2 : 1, 0);
    H264HdrSlice slice;
    EXPECT_TRUE(slice.ParseWithParameterSets(H264Unit(header, bits.Se(0)), sps_, pps_));
    return slice;
  }

  int32_t Count(uint8_t header, uint32_t frame_num, uint32_t lsb = 0, Structure part = kFrame) {
    state.PutSlice(Slice(header, frame_num, lsb, part), sps_);
    return state.GetPicOrderCnt();
  }

  std::string Begins(uint8_t header, uint32_t frame_num, Structure part = kFrame) {
    Count(header, frame_num, 0, part);
    // The frame is asked about first, so "field" means a new picture within the frame already
    // begun.
    return state.IsNewFrame() ? "frame" : state.IsNewPicture() ? "field" : "nothing";
  }

  H264StateSlices state;
  uint32_t idr_pic_id = 0;

 private:
  H264HdrSeqParSet sps_;
  H264HdrPictParSet pps_;
};

TEST(H264StateSlices, CarriesTheOrderCountOverAWrapOfItsLowBits) {
  Stream stream(0);
  EXPECT_EQ(stream.Count(kIdr, 0, 0), 0);
  // 14 is more than half of 16 ahead of 0, so it counts as 14 - 16 = -2. A difference of exactly
  // 8, as in the next line, does not wrap.
  EXPECT_EQ(stream.Count(kDisposable, 1, 14), -2);
  EXPECT_EQ(stream.Count(kReference, 1, 8), 8);
  EXPECT_EQ(stream.Count(kReference, 2, 14), 14);
  // From 14 down to 2 is a forward wrap: 16 + 2 = 18. The 15 after it is nearer below 18 and stays
  // 15.
  EXPECT_EQ(stream.Count(kReference, 3, 2), 18);
  EXPECT_EQ(stream.Count(kDisposable, 4, 15), 15);
  EXPECT_EQ(stream.Count(kIdr, 0, 4), 4);
}

TEST(H264StateSlices, CountsAlongTheCycle) {
  Stream stream(1, {4, 2});
  EXPECT_EQ(stream.Count(kIdr, 0), 0);
  EXPECT_EQ(stream.Count(kReference, 1), 4);
  // A disposable picture counts from the frame before it, so 4 - 1 = 3.
  EXPECT_EQ(stream.Count(kDisposable, 2), 3);
  // Frame 3 follows one whole cycle of 4 + 2 and adds the first offset: 6 + 4 = 10.
  EXPECT_EQ(stream.Count(kReference, 3, 0, kTop), 10);
  EXPECT_EQ(stream.Count(kReference, 3, 0, kBottom), 11);
  // The wrap makes this frame 16, which is seven cycles and both offsets: 7 * 6 + 6 = 48.
  EXPECT_EQ(stream.Count(kReference, 0), 48);
}

TEST(H264StateSlices, SurvivesCyclesThatAreEmptyTooLongOrTooSteep) {
  EXPECT_EQ(Stream(1).Count(kReference, 5), 0);
  // Four times 0x40000001 is 0x100000004, of which 32 bits keep 4.
  EXPECT_EQ(Stream(1, {0x4000'0001}).Count(kReference, 4), 4);
  Stream stream(1, std::vector<int32_t>(200, 2));
  for (uint32_t frame = 0; frame < 150; ++frame) stream.Count(kReference, frame % 16);
  // Frame 149 is still in the first cycle of 200, but only 128 offsets of 2 are stored to add up.
  EXPECT_EQ(stream.state.GetPicOrderCnt(), 2 * 128);
}

TEST(H264StateSlices, CountsAWrapOfTheFrameNumberOnce) {
  Stream stream(2);
  EXPECT_EQ(stream.Count(kIdr, 0), 0);
  // The count is twice the frame number, less one for a disposable picture: 2 * 4 - 1 = 7.
  EXPECT_EQ(stream.Count(kDisposable, 4), 7);
  EXPECT_EQ(stream.Count(kReference, 15), 30);
  // The wrap makes this frame 16, so 2 * 16 - 1 = 31. The next is frame 17 and gives 34, because
  // the same wrap must not be added twice.
  EXPECT_EQ(stream.Count(kDisposable, 0), 31);
  EXPECT_EQ(stream.Count(kReference, 1), 34);
}

TEST(H264StateSlices, TellsFramesFieldsAndFurtherSlicesApart) {
  Stream stream(0);
  EXPECT_EQ(stream.Begins(kReference, 0, kTop), "frame");
  EXPECT_EQ(stream.Begins(kReference, 0, kTop), "nothing");
  EXPECT_EQ(stream.Begins(kReference, 0, kBottom), "field");
  EXPECT_EQ(stream.Begins(kDisposable, 0, kTop), "frame");
  // A bottom field after a top field, yet no second field: the IDR slice starts a new frame.
  EXPECT_EQ(stream.Begins(kIdr, 0, kBottom), "frame");
  EXPECT_EQ(stream.Begins(kReference, 1, kTop), "frame");
  EXPECT_EQ(stream.Begins(kIdr, 0), "frame");
  EXPECT_EQ(stream.Begins(kIdr, 0), "nothing");
  // Two IDR pictures in a row can agree in everything else, so the changed id alone has to
  // separate them.
  stream.idr_pic_id = 1;
  EXPECT_EQ(stream.Begins(kIdr, 0), "frame");
  stream.state.Reset();
  EXPECT_EQ(stream.Begins(kIdr, 0), "frame");
}

TEST(H264StateSlices, PairsFields) {
  Stream stream(0);
  std::vector<bool> complete;
  for (const Structure part : {kTop, kTop, kBottom, kBottom, kFrame}) {
    complete.push_back(stream.state.PairField(stream.Slice(kReference, 0, 0, part)));
  }
  // The second top field takes the place of the first, and the bottom field completes it. The next
  // bottom field is left without a partner, and a whole frame is complete by itself.
  EXPECT_THAT(complete, ElementsAre(false, false, true, false, true));
}

}  // namespace
}  // namespace SPL_H264
