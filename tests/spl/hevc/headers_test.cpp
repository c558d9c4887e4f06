/*
 * Parses hand-built H.265 headers and checks their fields, the refusals and what remains of an
 * earlier parse into the same object. The builders write a whole unit, and a Piece replaces one
 * part of it with other bits. Slices need the maps of SPS and PPS, and SEI messages the SPS that a
 * buffering period names. The tests tell a header rejected for its values from one truncated
 * because the bits ran out.
 */
#include <gmock/gmock.h>

#include "spl/hevc/frame_duration.h"
#include "spl/hevc/nal_parser.h"
#include "support/hevc_units.h"

namespace SPL_HEVC {
namespace {

using namespace hevc_units;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t kHuge = 0xFFFF'FFFE;

THEVCHdrVPS Parse(const Vps& vps) { return ParsedAs<THEVCHdrVPS>(vps.Done()); }
THEVCHdrSPS Parse(const Sps& sps) { return ParsedAs<THEVCHdrSPS>(sps.Done()); }
THEVCHdrPPS Parse(const Pps& pps) { return ParsedAs<THEVCHdrPPS>(pps.Done()); }

Piece TimedVui(uint32_t units, uint32_t scale, bool fields = false) {
  return [=](Bits& bits) {
    bits.U(5, 0).Flag(fields).U(2, 0).Flag(true).U(32, units).U(32, scale).U(3, 0);
  };
}

// NAL parameters for sub-pictures, with delays of 8 bits.
void AddHrd(Bits& bits, uint32_t cpb_count) {
  // A length is coded less one, hence the sevens. The leading 0b101 asks for NAL and sub-picture
  // parameters but no VCL ones.
  bits.U(3, 0b101).U(8, 0).U(5, 7).Flag(true).U(5, 7).U(12, 0).U(5, 7).U(5, 7).U(5, 7);
  bits.Flag(true).Ue(0).Ue(cpb_count - 1);
  for (uint32_t i = 0; i < cpb_count; ++i) bits.Ue(100 + i).Ue(1).Ue(2).Ue(3).Flag(true);
}

Piece VuiWithHrd(uint32_t cpb_count) {
  return [=](Bits& bits) {
    // The bit set in 0b10 announces frame and field information, so a picture timing message read
    // with this SPS begins with pic_struct.
    AddHrd(bits.U(8, 0b10).Flag(true).U(32, 1).U(32, 25).U(2, 0b01), cpb_count);
    bits.Flag(true).U(3, 0).Ue(77).Ue(0).Ue(0).Ue(9).Ue(9);
  };
}

TEST(HevcNalUnit, NeedsAStartCodeAndATemporalId) {
  const auto header = ParsedAs<THEVCHdrNU>(Hex("00 00 01 41 0a"));
  EXPECT_TRUE(header.IsValid());
  EXPECT_EQ(header.start_code_length, 3);
  EXPECT_EQ(header.nal_unit_type, kVps);
  EXPECT_EQ(header.nuh_layer_id, 33);
  EXPECT_EQ(header.nuh_temporal_id_plus1, 2);
  for (const char* unit : {"00 00 01 40", "00 00 01 40 00", "00 00 01 c0 01", "00 00 02 40 01"}) {
    EXPECT_TRUE(IsRejected(ParsedAs<THEVCHdrNU>(Hex(unit)))) << unit;
  }
  EXPECT_TRUE(ParsedAs<THEVCHdrNU>(Hex("00 00 00 01 40")).IsTruncated());
}

TEST(HevcVps, ReportsOnlyTheEntriesOfTheLastSet) {
  THEVCHdrVPS vps = Parse(Vps{.timing = [](Bits& bits) {
    // The first HRD entry has no flag for the common part, which it must contain; the second one
    // writes that flag.
    AddHrd(bits.Flag(true).U(32, 1).U(32, 50).Flag(false).Ue(2).Ue(0), 1);
    AddHrd(bits.Ue(1).Flag(true), 2);
  }});
  ASSERT_TRUE(vps.IsValid());
  ASSERT_EQ(vps.hrd_entries.size(), 2u);
  EXPECT_EQ(vps.hrd_entries[1].hrd.sub_layers.at(0).nal_cpbs.at(1).bit_rate_value_minus1, 101u);
  EXPECT_EQ(ComputeFrameDuration(vps, {}), 540'000u);

  ASSERT_TRUE(vps.Parse(Vps().Done()));
  EXPECT_EQ(vps.sub_layer_ordering.size(), 1u);
  EXPECT_THAT(vps.hrd_entries, IsEmpty());
}

TEST(HevcSps, RejectsValuesOutOfRange) {
  // Ids end at 15, reference sets at 64 and CPBs at 32. With a single sub-layer the nesting flag
  // must be set, and the first profile leaves it clear.
  for (const Sps& sps : {
           Sps{.id = 16},
           Sps{.width = 0},
           Sps{.bit_depth = 15},
           Sps{.profile = [](Bits& bits) { AddProfile(bits.U(4, 0)).U(8, 93); }},
           Sps{.profile = [](Bits& bits) { AddProfile(bits.U(4, 1), 4).U(8, 93); }},
           Sps{.references = [](Bits& bits) { bits.Ue(65); }},
           Sps{.vui = VuiWithHrd(33)},
       }) {
    EXPECT_TRUE(IsRejected(Parse(sps))) << testing::PrintToString(sps.Done());
  }
  // Huge counts are not refused as such: reading stops where the data ends. The sum of the two
  // counts here would also overflow 32 bits.
  EXPECT_TRUE(Parse(Sps{.references = [](Bits& b) { b.Ue(2).Ue(kHuge).Ue(kHuge); }}).IsTruncated());
  EXPECT_TRUE(Parse(Sps{.references = [](Bits& b) { b.Ue(0).U(1, 1).Ue(kHuge); }}).IsTruncated());
}

TEST(HevcSps, FindsTheVuiBehindEveryOptionalPart) {
  const auto sub_layers = [](Bits& bits) {
    // Three sub-layers: the lower two are flagged 11 and 01, so one has a profile and a level, the
    // other just a level.
    AddProfile(bits.U(4, 0b0100)).U(8, 93).U(16, 0b1101 << 12);
    AddProfile(bits, 2).U(8, 90).U(8, 60);
  };
  const auto tools = [](Bits& bits) {
    bits.U(2, 0b11);
    for (int matrix = 0; matrix < 20; ++matrix) {
      // A cleared flag leaves one code that points to another matrix. Otherwise the 4x4, 8x8 and
      // 32x32 examples carry 16, 64 and 1 + 64 codes, the extra one for the DC value.
      const int codes = matrix == 0 ? 16 : matrix == 6 ? 64 : matrix == 19 ? 65 : 1;
      bits.Flag(codes > 1);
      for (int i = 0; i < codes; ++i) bits.Ue(2);
    }
    bits.U(3, 0b001).U(8, 0x77).Ue(1).Ue(2).Flag(false);
  };
  const auto references = [](Bits& bits) {
    bits.Ue(3).Ue(1).Ue(1).Ue(4).Flag(true).Ue(5).Flag(false);
    // The set predicted from has two pictures and counts as an entry itself, hence three. The set
    // after this one predicts from the single picture kept, and so has flags for two entries.
    bits.U(2, 0b10).Ue(3).U(5, 0b1'00'00);  // Keeps one of three.
    bits.U(2, 0b10).Ue(3).U(3, 0b01'1);
    bits.Flag(true).Ue(2).U(10, 0);
  };
  const THEVCHdrSPS sps = Parse(
      Sps{.profile = sub_layers, .tools = tools, .references = references, .vui = TimedVui(2, 50)});
  EXPECT_TRUE(sps.IsValid());
  // A bit misread anywhere before would shift the VUI and spoil this value.
  EXPECT_EQ(sps.vui.vui_time_scale, 50u);
}

TEST(HevcSps, DropsTheVuiOfAnEarlierSetUnlessItsOwnBreaksOff) {
  THEVCHdrSPS sps = Parse(Sps{.vui = VuiWithHrd(32)});
  // A time scale of zero ends the reading of this VUI without failing the SPS, and the restriction
  // beyond that point keeps its earlier value.
  EXPECT_TRUE(sps.Parse(Sps{.vui = TimedVui(1, 0)}.Done()));
  EXPECT_EQ(sps.vui.restriction.min_spatial_segmentation_idc, 77u);
  EXPECT_TRUE(sps.Parse(Sps().Done()));
  EXPECT_FALSE(sps.vui.hrd.HasDelays());
  EXPECT_EQ(sps.vui.restriction.log2_max_mv_length_vertical, 15u);
  EXPECT_EQ(sps.vui.colour_primaries, 2);
}

TEST(HevcFrameDuration, FollowsTheClockOfTheSps) {
  const auto duration = [](const Piece& vui) {
    return ComputeFrameDuration(Parse(Vps()), Parse(Sps{.vui = vui}));
  };
  EXPECT_EQ(duration(TimedVui(1001, 60000)), 450450u);
  EXPECT_EQ(duration(TimedVui(1001, 60000, true)), 225225u);
  // With no clock at all, 1001 / 30000 s is assumed. One that cannot be used, with a zero scale or
  // 21 seconds per picture, yields 1/25 s instead.
  EXPECT_EQ(duration(nullptr), 900900u);
  EXPECT_EQ(duration(TimedVui(1, 0)), 1'080'000u);
  EXPECT_EQ(duration(TimedVui(21, 1)), 1'080'000u);
}

TEST(HevcPps, ReportsOnlyTheTilesOfTheLastSet) {
  THEVCHdrPPS pps = Parse(Pps{.tiles = [](Bits& bits) {
    // Three columns and two rows, but the last of each has no size in the data. The final bit
    // clears the loop filter flag, which the second parse must set again.
    bits.U(2, 0b10).Ue(2).Ue(1).Flag(false).Ue(4).Ue(5).Ue(6).Flag(false);
  }});
  EXPECT_TRUE(pps.IsValid());
  EXPECT_THAT(pps.column_width_minus1, ElementsAre(4, 5));
  EXPECT_THAT(pps.row_height_minus1, ElementsAre(6));
  EXPECT_EQ(pps.pps_tc_offset_div2, -1);

  EXPECT_TRUE(pps.Parse(Pps().Done()));
  EXPECT_THAT(pps.column_width_minus1, IsEmpty());
  EXPECT_THAT(pps.row_height_minus1, IsEmpty());
  EXPECT_TRUE(pps.loop_filter_across_tiles_enabled_flag);
}

TEST(HevcPps, RefusesValuesOutOfRange) {
  // The PPS does not know the bit depth, so it must accept what 14 bits allow: -(26 + 6 * 6) =
  // -62.
  EXPECT_TRUE(Parse(Pps{.id = 63, .init_qp_minus26 = -62}).IsValid());
  EXPECT_TRUE(IsRejected(Parse(Pps{.id = 64})));
  EXPECT_TRUE(IsRejected(Parse(Pps{.init_qp_minus26 = 26})));
  EXPECT_TRUE(
      Parse(Pps{.tiles = [](Bits& bits) { bits.U(2, 2).Ue(kHuge).Ue(0).U(1, 0); }}).IsTruncated());
}

TEST(HevcSlice, ReadsAnAddressAsWideAsThePictureNeeds) {
  const struct {
    Sps sps;
    int width;
  } cases[] = {{{}, 9},
               {{.width = 512, .height = 512, .log2_ctb_size = 5}, 8},
               {{.log2_ctb_size = kHuge}, 0}};
  for (const auto& test : cases) {
    // For 512 x 512 and blocks of 32 there are 16 * 16 = 256 addresses, or 8 bits. With a wrong
    // width, the slice type and the count behind the address would be misread.
    const Bits bits = Bits().Flag(false).Ue(0).Flag(false).U(test.width, 0).Ue(1).U(4, 11);
    THEVCHdrSlice slice;
    EXPECT_TRUE(slice.ParseSliceHeaderBytes(HevcUnit(1, bits), {{0, Parse(test.sps)}},
                                            {{0, Parse(Pps())}}));
    EXPECT_EQ(slice.slice_type, THEVCHdrSlice::kP);
    EXPECT_EQ(slice.slice_pic_order_cnt_lsb, 11u);
  }
}

TEST(HevcSlice, DependsOnItsParameterSetsAndOnTheSegmentBefore) {
  const SpsMap sps = {{0, Parse(Sps())}};
  const PpsMap pps = {{0, Parse(Pps())}};
  THEVCHdrSlice slice;
  EXPECT_TRUE(slice.ParseSliceHeaderBytes(Picture(kCra, 5), sps, pps));
  const Bytes dependent = HevcUnit(kCra, Bits().U(2, 0).Ue(0).Flag(true).U(9, 300));
  // A dependent segment brings its address but no count; the 5 stays from the segment parsed
  // before into the same object.
  EXPECT_TRUE(slice.ParseSliceHeaderBytes(dependent, sps, pps));
  EXPECT_EQ(slice.slice_segment_address, 300u);
  EXPECT_EQ(slice.slice_pic_order_cnt_lsb, 5u);
  EXPECT_TRUE(slice.ParseSliceHeaderBytes(Picture(kIdrNLp, 5), sps, pps));
  EXPECT_EQ(slice.slice_pic_order_cnt_lsb, 0u);

  EXPECT_FALSE(slice.ParseSliceHeaderBytes(Picture(kCra), {}, pps));
  EXPECT_FALSE(slice.ParseSliceHeaderBytes(Picture(kCra), sps, {}));
  EXPECT_FALSE(slice.ParseSliceHeaderBytes(Picture(kReservedIrap23), sps, pps));
}

TEST(HevcSei, ListsItsMessages) {
  const Bytes uuid = Hex("68 55 98 4e 49 9c 45 c5 8e 5b f2 7b d1 d4 ac e6");
  // Long sizes and types are summed from bytes: ff 01 is 256 and ff 2d is 300. The 03 behind two
  // zeros is an escape and not part of the size of 3.
  const Bytes unit = Join(Hex("00 00 01 4e 01 05 10"), uuid, Hex("05 ff 01"), Bytes(256, 7),
                          Hex("ff 2d 03 00 00 03 01  01 01 ff  80"));
  THEVCHdrSEI sei;
  EXPECT_TRUE(sei.ParseMessages(unit, {}));
  // User data with the uuid above is listed as 256, other user data as 5. The picture timing at
  // the end is left out for want of an SPS.
  EXPECT_THAT(sei.payload_types, ElementsAre(256, 5, 300));
  for (const size_t missing : {1, 2, 6, 100}) {
    EXPECT_FALSE(sei.ParseMessages(First(unit, unit.size() - missing), {}));
    EXPECT_TRUE(sei.IsTruncated());
  }
}

TEST(HevcSei, ReadsTimingWithTheSpsOfTheBufferingPeriod) {
  const SpsMap sps = {{1, Parse(Sps{.id = 1, .vui = VuiWithHrd(1)})}};
  const auto message = [](uint8_t type, const Bits& bits) {
    const Bytes payload = bits.Done();
    Bits whole = Bits().U(8, type).U(8, payload.size());
    for (const uint8_t byte : payload) whole.U(8, byte);
    return HevcUnit(kPrefixSei, whole);
  };
  const auto timing = [&](uint32_t units_minus1) {
    // With units_minus1 at 1 there are two decoding units; the last has a NAL count but no delay
    // increment, hence two counts and one increment.
    Bits bits = Bits().U(4, 9).U(3, 0).U(24, 0x010203).Ue(units_minus1);
    return message(1, bits.Flag(false).Ue(3).U(8, 40).Ue(4));
  };
  THEVCHdrSEI sei;
  ASSERT_TRUE(sei.ParseMessages(message(0, Bits().Ue(1).U(9, 7).U(32, 0x0A0B0C0D)), sps));
  ASSERT_THAT(sei.payload_types, ElementsAre(0));
  EXPECT_EQ(sei.buffering_period->au_cpb_removal_delay_delta_minus1, 7u);
  EXPECT_EQ(sei.buffering_period->nal_cpbs.at(0).initial_alt_cpb_removal_offset, 0x0Du);

  // Picture timing names no SPS. It relies on the buffering period that the same object parsed
  // before, so the order of these calls matters.
  ASSERT_TRUE(sei.ParseMessages(timing(1), sps));
  ASSERT_THAT(sei.payload_types, ElementsAre(1));
  EXPECT_EQ(sei.picture_timing->pic_struct, 9);
  EXPECT_EQ(sei.picture_timing->pic_dpb_output_du_delay, 3u);
  EXPECT_THAT(sei.picture_timing->num_nalus_in_du_minus1, ElementsAre(3, 4));
  EXPECT_THAT(sei.picture_timing->du_cpb_removal_delay_increment_minus1, ElementsAre(40));

  // A count beyond the data costs the message, not the call.
  EXPECT_TRUE(sei.ParseMessages(timing(kHuge), sps));
  EXPECT_THAT(sei.payload_types, IsEmpty());
}

}  // namespace
}  // namespace SPL_HEVC
