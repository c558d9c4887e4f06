/*
 * Checks the H.264 unit, parameter set and slice parsers on headers written bit by bit. Small
 * builders each append one stretch of the syntax, so a test composes them in stream order and
 * replaces only the stretch it is about. Slices cannot be read alone: ParseSlice supplies a
 * sequence and a picture parameter set, whose flags decide which slice fields exist. Many tests
 * check a value that stands behind lists or optional parts, because it comes out right only if
 * everything before it was passed over by the right number of bits.
 */
#include <gmock/gmock.h>

#include "spl/h264/scanner.h"
#include "spl/h264/slice.h"
#include "support/nal_units.h"

namespace SPL_H264 {
namespace {

using testing::Each;
using Sps = H264HdrSeqParSet;
using Pps = H264HdrPictParSet;

// The largest number that an Exp-Golomb code of this syntax may hold. Used as a count, it makes a
// loop run until the data ends.
constexpr uint32_t kHuge = 0xFFFF'FFFE;

Bits Profile(uint8_t profile_idc, uint32_t id = 0) {
  return Bits().U(8, profile_idc).U(8, 0).U(8, 30).Ue(id);
}
Bits HighProfile(uint32_t chroma_format_idc, uint8_t profile_idc = 100) {
  // Usable for chroma formats below 3 only, since format 3 puts one more flag in front of the bit
  // depths. The two last zero bits mean no lossless bypass and no scaling lists.
  return Profile(profile_idc).Ue(chroma_format_idc).Ue(0).Ue(0).U(2, 0);
}

// 4 bits each for frame_num and pic_order_cnt_lsb.
Bits WithOrder(Bits bits) { return bits.Ue(0).Ue(0).Ue(0); }

// 720x576 in frames, up to vui_parameters_present_flag.
Bits WithFrame(Bits bits) { return bits.Ue(1).Flag(false).Ue(44).Ue(35).U(3, 0b110); }
Bytes PlainSps(const Bits& head) { return H264Unit(0x67, WithFrame(WithOrder(head)).Flag(false)); }

// CABAC, two references in each list, weights for P and B slices, deblocking control.
Bytes PpsWithGroups(Bits (*add_groups)(Bits)) {
  Bits bits = add_groups(Bits().Ue(0).Ue(0).U(2, 0b10));
  return H264Unit(0x68, bits.Ue(1).Ue(1).Flag(true).U(2, 1).Se(-3).Se(0).Se(2).U(3, 0b100));
}
Bytes PlainPps() {
  return PpsWithGroups([](Bits bits) { return bits.Ue(0); });
}

H264HdrSlice ParseSlice(ByteView unit, const Bytes& sps = PlainSps(Profile(66))) {
  H264HdrSlice slice;
  // The result of the parse is dropped on purpose, as the callers ask the slice itself whether it
  // is valid, truncated or rejected.
  slice.ParseWithParameterSets(unit, ParsedAs<Sps>(sps), ParsedAs<Pps>(PlainPps()));
  return slice;
}

TEST(H264Scanner, SplitsAtStartCodesOfBothLengths) {
  // The ff before the first start code belongs to no unit. Of the four zeros, the last three go to
  // the next start code and the first stays with unit 0. The start code at the very end has
  // nothing behind it and opens no third unit.
  const Bytes data = Hex("ff 00 00 01 09 10 00 00 00 00 01 67 42 00 00 01");
  const auto units = SplitNalUnits(data);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(Copy(units[0]), Hex("00 00 01 09 10 00"));
  EXPECT_EQ(Copy(WithoutStartCode(units[1])), Hex("67 42 00 00 01"));
  EXPECT_TRUE(SplitNalUnits({}).empty());
}

TEST(H264NalUnit, TakesOnlyKnownTypes) {
  const auto header = ParsedAs<H264HdrNU>(Hex("00 00 01 54"));
  EXPECT_TRUE(header.IsValid());
  EXPECT_EQ(header.start_code_length, 3);
  EXPECT_EQ(header.nal_ref_idc, 2);
  EXPECT_EQ(header.nal_unit_type, 20);
  // 0x81 has the known type 1, but its top bit must be zero.
  for (const uint8_t byte : {0, 16, 18, 21, 0x81}) {
    EXPECT_TRUE(IsRejected(ParsedAs<H264HdrNU>(Join(U32(1), U8(byte))))) << +byte;
  }
  EXPECT_TRUE(IsRejected(ParsedAs<H264HdrNU>(Hex("00 00 02 65"))));
  EXPECT_TRUE(ParsedAs<H264HdrNU>(U32(1)).IsTruncated());
  EXPECT_TRUE(H264HdrSubSetSeqParSet().Matches(Hex("00 00 01 6f")));
  EXPECT_FALSE(Sps().Matches(Hex("00 00 01 6f")));
  EXPECT_FALSE(Sps().Matches(U32(1)));
}

TEST(H264Sps, RejectsValuesOutOfRange) {
  // Ends just before the number of HRD entries. The five zero bits skip the optional parts in
  // front of it, timing included.
  const Bits up_to_hrd = WithFrame(WithOrder(Profile(66))).Flag(true).U(5, 0).Flag(true);
  for (const Bytes& unit : {
           PlainSps(Profile(66, 32)),
           PlainSps(Bits().U(8, 66).U(8, 1).U(8, 30).Ue(0)),
           PlainSps(HighProfile(4)),
           PlainSps(Profile(100).Ue(1).Ue(5).Ue(0).U(2, 0)),
           H264Unit(0x67, Profile(66).Ue(0).Ue(256)),
           H264Unit(0x67, Bits(up_to_hrd).Ue(32)),
           H264Unit(0x67, WithFrame(WithOrder(HighProfile(1, 118))).U(2, 0)),
           PlainPps(),
       }) {
    EXPECT_TRUE(IsRejected(ParsedAs<Sps>(unit))) << testing::PrintToString(unit);
  }
  EXPECT_TRUE(ParsedAs<Sps>(Hex("00 00 00 01 67 42 00 1e")).IsTruncated());
}

TEST(H264Sps, StoresScalingListsInRasterOrder) {
  Bits bits = Profile(100).Ue(1).Ue(0).Ue(0).U(2, 0b01);
  // Each delta adds to the value before, starting from 8. The sum 11 - 11 = 0 ends the list, and
  // the last value fills the rest.
  bits.Flag(true).Se(1).Se(1).Se(1).Se(-11);  // 9, 10, then 11 throughout.
  // The first delta gives 8 - 8 = 0, which selects the default list. The five zero bits leave out
  // lists 2 to 6.
  bits.Flag(true).Se(-8).U(5, 0);
  // Values wrap at 256: 8 - 9 becomes 255, and 255 + 2 becomes 1.
  bits.Flag(true).Se(-9).Se(2).Se(1).Se(-2);  // 255, 1, then 2 throughout.
  const auto sps = ParsedAs<Sps>(PlainSps(bits));
  ASSERT_TRUE(sps.IsValid());
  ASSERT_EQ(sps.scaling_lists.size(), 8u);
  EXPECT_EQ(First(sps.scaling_lists[0].values, 5), (Bytes{9, 10, 11, 11, 11}));
  EXPECT_TRUE(sps.scaling_lists[1].use_default_flag);
  EXPECT_THAT(sps.scaling_lists[1].values, Each(8));
  EXPECT_FALSE(sps.scaling_lists[2].present_flag);
  EXPECT_EQ(First(sps.scaling_lists[7].values, 3), (Bytes{255, 1, 2}));
  EXPECT_EQ(sps.GetCodedWidth(), 720u);
}

TEST(H264Sps, BoundsWhatItKeepsOfThePictureOrder) {
  const auto cycle = [](uint32_t length) {
    // 40 is beyond the range of the frame number length and is held at 28, which makes 32 bits.
    Bits bits = Profile(66).Ue(40).Ue(1).Flag(false).Se(0).Se(0).Ue(length);
    for (int i = 0; i < 130; ++i) bits.Se(i);
    return ParsedAs<Sps>(H264Unit(0x67, WithFrame(bits).Flag(false)));
  };
  const Sps sps = cycle(130);
  ASSERT_TRUE(sps.IsValid());
  EXPECT_EQ(sps.log2_max_frame_num_minus4, 28u);
  // Only 128 offsets are kept, but all 130 have to be read, or the height behind them would come
  // out wrong.
  EXPECT_EQ(sps.offset_for_ref_frame.size(), 128u);
  EXPECT_EQ(sps.GetCodedHeight(), 576u);
  EXPECT_TRUE(cycle(kHuge).IsTruncated());
}

TEST(H264Sps, ReadsTheViewCountOfASubset) {
  const Bits bits = WithFrame(WithOrder(HighProfile(1, 128))).U(2, 0b01).Ue(1);
  const auto sps = ParsedAs<H264HdrSubSetSeqParSet>(H264Unit(0x6F, bits));
  EXPECT_TRUE(sps.IsValid());
  EXPECT_EQ(sps.num_views_minus1, 1u);
}

TEST(H264Sps, FallsBackToAStandardFrameDuration) {
  const auto timed = [](uint32_t units, uint32_t scale) {
    Bits bits = WithFrame(WithOrder(Profile(66))).Flag(true).U(5, 1).U(32, units).U(32, scale);
    return ParsedAs<Sps>(H264Unit(0x67, bits.U(5, 0))).GetFrameDuration100ns();
  };
  // A frame lasts two ticks: 2 * 1001 / 60000 s is 333666 units of 100 ns. The next line gives
  // 1/32 s, with a product that does not fit 32 bits.
  EXPECT_EQ(timed(1001, 60000), 333666u);
  EXPECT_EQ(timed(1 << 24, 1 << 30), 312500u);
  // A frame of 42 seconds is not believed and becomes 333333, while a time scale of zero gives
  // 400000.
  EXPECT_EQ(timed(21, 1), 333333u);
  EXPECT_EQ(timed(1, 0), 400000u);
  EXPECT_EQ(Sps().GetFrameDuration100ns(), 333333u);
}

TEST(H264Sps, KeepsNothingOfAnEarlierSet) {
  Bits bits = WithOrder(Profile(110).Ue(2).Ue(2).Ue(2).U(2, 0)).Ue(1).Flag(false).Ue(44).Ue(35);
  // Each cropping value is 1. In 4:2:2 that is two columns or one row, hence the rectangle from
  // (2, 1) to (718, 575). Aspect code 14 means 4:3.
  bits.U(3, 0b111).Ue(1).Ue(1).Ue(1).Ue(1).U(2, 0b11).U(8, 14).U(8, 0);
  auto sps = ParsedAs<Sps>(H264Unit(0x67, bits));
  EXPECT_EQ(sps.GetDisplayRectangle(), (SPL::Rectangle{2, 1, 718, 575}));
  EXPECT_EQ(sps.vui.GetSampleAspect(), (SPL::SampleAspect{4, 3}));

  // The plain set lacks the chroma, depth, cropping and aspect fields, so each must return to its
  // default and not keep the value read above.
  ASSERT_TRUE(sps.Parse(PlainSps(Profile(66))));
  EXPECT_EQ(sps.chroma_format_idc, 1u);
  EXPECT_EQ(sps.bit_depth_luma_minus8, 0u);
  EXPECT_EQ(sps.GetDisplayRectangle(), (SPL::Rectangle{0, 0, 720, 576}));
  EXPECT_FALSE(sps.vui.GetSampleAspect());
}

TEST(H264Pps, PassesOverEachKindOfSliceGroupMap) {
  for (const Bytes& unit : {
           // Three groups of type 0 need three run lengths. Type 1 needs nothing, type 2 one pair
           // of corners for each group but the last, and type 4 a direction and a rate. Type 6
           // lists an id per map unit: five groups take 3 bits each, so four units take 12 bits.
           PpsWithGroups([](Bits bits) { return bits.Ue(2).Ue(0).Ue(5).Ue(6).Ue(7); }),
           PpsWithGroups([](Bits bits) { return bits.Ue(2).Ue(1); }),
           PpsWithGroups([](Bits bits) { return bits.Ue(1).Ue(2).Ue(5).Ue(6); }),
           PpsWithGroups([](Bits bits) { return bits.Ue(1).Ue(4).Flag(true).Ue(6); }),
           PpsWithGroups([](Bits bits) { return bits.Ue(4).Ue(6).Ue(3).U(12, 0x249); }),
       }) {
    const auto pps = ParsedAs<Pps>(unit);
    EXPECT_TRUE(pps.IsValid());
    EXPECT_EQ(pps.pic_init_qp_minus26, -3);
    EXPECT_EQ(pps.chroma_qp_index_offset, 2);
  }
  for (const uint32_t type : {0, 2, 6}) {
    // The huge group count, or the huge size for type 6, must end in running out of data.
    const Bits bits = Bits().Ue(0).Ue(0).U(2, 0).Ue(kHuge).Ue(type).Ue(kHuge);
    EXPECT_TRUE(ParsedAs<Pps>(H264Unit(0x68, bits)).IsTruncated());
  }
}

TEST(H264Slice, ReadsPastEveryListOfABSlice) {
  Bits bits = Bits().Ue(7).Ue(6).Ue(0).U(4, 3).U(4, 10).U(2, 0b10);
  // Each list has commands closed by a 3: a short-term difference of 4 for list 0, and the
  // long-term picture 9 for list 1.
  bits.Flag(true).Ue(0).Ue(4).Ue(3).Flag(true).Ue(2).Ue(9).Ue(3);  // Modifications.
  // The picture parameter set gives two references per list, so each list has two pairs of luma
  // and chroma flags. Values follow only a flag that is set.
  bits.Ue(5).Ue(6).Flag(true).Se(1).Se(2).U(3, 0);                 // Weights of list 0.
  bits.U(3, 0).Flag(true).Se(1).Se(2).Se(3).Se(4);                 // Weights of list 1.
  // Command 3 takes two operands, 5 takes none and 1 takes one, and 0 ends the list. Reading must
  // go on after the 5.
  bits.Flag(true).Ue(3).Ue(0).Ue(0).Ue(5).Ue(1).Ue(0).Ue(0);       // Marking.
  const Bytes unit = H264Unit(0x21, bits.Ue(2).Se(-7).Ue(0).Se(1).Se(-2));
  const H264HdrSlice slice = ParseSlice(unit);
  ASSERT_TRUE(slice.IsValid());
  EXPECT_TRUE(slice.IsBipredictive());
  EXPECT_EQ(slice.frame_num, 3u);
  EXPECT_EQ(slice.pic_order_cnt_lsb, 10u);
  EXPECT_EQ(slice.abs_diff_pic_num_minus1, 4u);
  EXPECT_EQ(slice.long_term_pic_num, 9u);
  EXPECT_TRUE(slice.has_memory_management_operation_5);
  EXPECT_EQ(slice.slice_qp_delta, -7);
  EXPECT_EQ(slice.slice_beta_offset_div2, -2);
  EXPECT_EQ(slice.view_id, H264HdrSlice::kNoViewId);
  // Starts at the bare start code. Any shorter piece of the unit must ask for more data and not
  // pass or be rejected.
  for (size_t size = 4; size < unit.size() - 1; ++size) {
    EXPECT_TRUE(ParseSlice(First(unit, size)).IsTruncated()) << size;
  }

  H264HdrSlice bare;
  EXPECT_TRUE(bare.ParseWithoutStartCode(
      WithoutStartCode(unit), ParsedAs<Sps>(PlainSps(Profile(66))), ParsedAs<Pps>(PlainPps())));
  EXPECT_EQ(bare.slice_qp_delta, -7);
}

TEST(H264Slice, ReadsAColourPlaneWithoutChromaWeights) {
  const Bytes sps = PlainSps(Profile(244).Ue(3).Flag(true).Ue(0).Ue(0).U(2, 0));
  // With separate colour planes, two bits naming the plane come before frame_num. The weights then
  // have neither a chroma denominator nor chroma flags, so the two zero bits in the next line are
  // the luma flags of the two references.
  Bits bits = Bits().Ue(0).Ue(0).Ue(0).U(2, 2).U(4, 3).U(4, 6).U(2, 0);
  bits.Ue(5).U(2, 0).Ue(0).Se(-7).Ue(1);
  const H264HdrSlice slice = ParseSlice(H264Unit(0x01, bits), sps);
  EXPECT_TRUE(slice.IsValid());
  EXPECT_EQ(slice.frame_num, 3u);
  EXPECT_EQ(slice.slice_qp_delta, -7);
}

TEST(H264Slice, ReadsAFurtherView) {
  // Type 20 has three more header bytes. The first bit chooses between a scalable layer and a
  // view, and the second is zero for an IDR picture.
  Bits bits = Bits().U(2, 0).U(6, 1).U(10, 513).U(6, 1);
  bits.Ue(0).Ue(0).Ue(0).U(4, 0).Ue(12).U(4, 0).Flag(false);
  bits.Flag(true).Ue(5).Ue(3).Ue(3);  // An inter-view reference.
  // An IDR slice has two plain marking flags instead of a command list, and the second is the
  // long-term flag.
  bits.Ue(0).Ue(0).U(4, 0).U(2, 0b01).Ue(0).Se(4).Ue(1);
  const H264HdrSlice slice = ParseSlice(H264Unit(0x74, bits));
  EXPECT_TRUE(slice.IsValid());
  EXPECT_TRUE(slice.IsIdr());
  EXPECT_EQ(slice.view_id, 513);
  EXPECT_EQ(slice.idr_pic_id, 12u);
  EXPECT_TRUE(slice.long_term_reference_flag);
  EXPECT_EQ(slice.slice_qp_delta, 4);
}

TEST(H264Slice, RejectsWhatItCannotRead) {
  const auto intra = [](uint32_t type, uint32_t pps_id) {
    return H264Unit(0x01, Bits().Ue(0).Ue(type).Ue(pps_id).U(8, 0x11).Se(0).Ue(1));
  };
  EXPECT_TRUE(ParseSlice(intra(7, 0)).IsValid());
  EXPECT_TRUE(IsRejected(ParseSlice(intra(11, 0))));
  // The picture parameter set in use has id 0. 0x10000 must not match it by being cut to 16 bits.
  EXPECT_TRUE(IsRejected(ParseSlice(intra(7, 1))));
  EXPECT_TRUE(IsRejected(ParseSlice(intra(7, 0x10000))));
  // The picture parameter set refers to sequence set 0, but the one supplied has id 1.
  EXPECT_TRUE(IsRejected(ParseSlice(intra(7, 0), PlainSps(Profile(66, 1)))));
  EXPECT_TRUE(IsRejected(ParseSlice(Hex("00 00 01 74 80 ff ff ff"))));  // SVC.
  const Bits endless = Bits().Ue(0).Ue(0).Ue(0).U(8, 0x11).Flag(true).Ue(kHuge).U(8, 0x7F);
  EXPECT_TRUE(ParseSlice(H264Unit(0x01, endless)).IsTruncated());
}

}  // namespace
}  // namespace SPL_H264
