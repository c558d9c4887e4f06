/*
 * Follows the search for parameter sets and a first picture through an H.265 stream. The detector
 * files what it accepts in a StoredUnits that the caller owns and reports its progress as a
 * number; HEVCParserNAL feeds it, and HEVCStreamDescriptor wraps the search and hands out the
 * stored headers. Input is partly built bit by bit, to vary single fields, and partly encoded with
 * libx265.
 */
#include "spl/hevc/detector.h"

#include <gmock/gmock.h>

#include "spl/h264/scanner.h"
#include "spl/hevc/frame_duration.h"
#include "spl/hevc/stream_descriptor.h"
#include "support/hevc_units.h"
#include "support/media.h"

namespace SPL_HEVC {
namespace {

using namespace hevc_units;
using testing::ElementsAre;

Bytes Encode(const std::string& size, const std::string& options, const std::string& parameters) {
  return LoadFile(
      MakeMedia("a.hevc", TestVideo(size, "30000/1001", 0.1) + options +
                              " -c:v libx265 -x265-params log-level=none:info=0:" + parameters));
}

// The state of a detector behind each unit, one digit each.
std::string Trace(const std::vector<Bytes>& stream) {
  std::string states;
  Bytes data;
  for (const Bytes& unit : stream) {
    data = Join(data, unit);
    // A new detector rescans the data from its start, so a digit does not depend on earlier calls.
    // Without the flush the newest unit, which has no start code behind it, would be left out.
    StoredUnits units;
    DetectorStateMachine detector(units);
    detector.Scan(data, /*flush=*/true);
    states += std::to_string(detector.GetState());
  }
  return states;
}

TEST(HevcDetector, FinishesBehindTheFirstAccessUnit) {
  const Bytes vps = Vps().Done();
  const Bytes sps = Sps().Done();
  const Bytes pps = Pps().Done();
  const Bytes picture = Picture(kIdrNLp);
  const Bytes segment = HevcUnit(kIdrNLp, Bits().U(2, 0).Ue(0).Flag(true).U(9, 300));
  const Bytes prefix = HevcUnit(kPrefixSei, Bits().U(24, 0x060180));
  const Bytes suffix = HevcUnit(kSuffixSei, Bits().U(24, 0x840100));
  const Bytes invalid = Hex("00 00 01 ff ff");
  // The prefix SEI already brings 4; the dependent segment and the suffix SEI belong to the same
  // picture, and the next picture brings 5.
  EXPECT_EQ(Trace({vps, sps, pps, prefix, picture, segment, suffix, picture}), "12344445");
  for (const Bytes& next : {vps, sps, pps, prefix}) {
    EXPECT_EQ(Trace({vps, sps, pps, picture, next}), "12345");
  }
  EXPECT_EQ(Trace({sps, pps, picture, picture, vps}), "00001");
  // A repeated SPS changes nothing, but one with another width drops the state to 2 until a PPS
  // follows.
  EXPECT_EQ(Trace({vps, sps, sps, pps, Sps{.width = 64}.Done(), pps}), "122323");
  // A changed PPS leads back to 3, where the identical one above ended with 5.
  EXPECT_EQ(Trace({vps, sps, pps, picture, Pps{.init_qp_minus26 = 1}.Done(), picture}), "123434");
  EXPECT_EQ(Trace({vps, sps, pps, picture, invalid, vps, sps, pps, picture}), "123401234");
}

TEST(HevcParser, LeavesTheLastUnitUnlessItFlushes) {
  const Bytes first = Vps().Done();
  const Bytes data = Join(first, Vps{.id = 3}.Done());
  StoredUnits units;
  DetectorStateMachine detector(units);
  SPL_H264::H264Parser scanner;
  NUCreator creator;
  HEVCParserNAL parser(detector, scanner);
  // Parse returns where to go on: the start of a unit whose end is not yet certain, or null once a
  // flush has taken the rest.
  EXPECT_EQ(parser.Parse(first, creator, false), first.data());
  EXPECT_TRUE(units.vps.empty());
  EXPECT_EQ(parser.Parse(data, creator, false), &data[first.size()]);
  EXPECT_EQ(units.vps.at(0).bytes, first);
  EXPECT_EQ(parser.Parse(data, creator, true), nullptr);
  EXPECT_EQ(parser.GetVpsMap().size(), 2u);
}

TEST(HevcCollector, CountsFromTheLastPictureThatOthersMayReferTo) {
  const SpsMap sps = {{0, ParsedAs<THEVCHdrSPS>(Sps().Done())}};
  const PpsMap pps = {{0, ParsedAs<THEVCHdrPPS>(Pps().Done())}};
  HEVCAUCollector collector;
  EXPECT_FALSE(collector.PutSlice({}));
  EXPECT_TRUE(collector.PutSPS(sps.at(0)) && collector.PutPPS(pps.at(0)));
  NUCreator creator;
  std::vector<int32_t> counts;
  // The low bits are four wide, so counts wrap at 16. Type 7 with 14 lands at -2 but is not
  // remembered: from 0 the next 8 stays 8, while from -2 it would become -8. Likewise type 0 gives
  // 9 and leaves 16 as the base, so the 8 behind it becomes 24. The BLA picture starts afresh with
  // its own 3.
  for (const Bytes& unit : {Picture(kIdrWRadl), Picture(7, 14), Picture(1, 8), Picture(1, 0),
                            Picture(0, 9), Picture(1, 8), Picture(kBlaWLp, 3)}) {
    EXPECT_TRUE(collector.PutSlice(creator.ParseSlice(unit, sps, pps)));
    counts.push_back(collector.GetPicOrderCnt());
  }
  EXPECT_THAT(counts, ElementsAre(0, -2, 8, 16, 9, 24, 3));
}

TEST(HevcStreamDescriptor, TellsWhereToGoOnWhenItFindsNothing) {
  HEVCStreamDescriptor descriptor;
  for (const size_t size : {0, 50, 130}) {
    const Bytes data(size, 0xAA);
    EXPECT_FALSE(descriptor.Detect(data));
    // Of 130 bytes the last 100 are kept for another attempt.
    EXPECT_EQ(descriptor.GetConfigPosition(), data.data() + (size == 130 ? 30 : 0));
  }
}

TEST(HevcStreamDescriptor, FindsTheFormatThatTheEncoderWasGiven) {
  const struct {
    const char* options;
    const char* parameters;
    uint8_t profile_idc;
    SPL::SampleAspect aspect;
    bool fields;
    size_t sei_units;
  } cases[] = {
      {"", "slices=2:temporal-layers=1:scaling-list=default", 1, {1, 1}},
      {"-pix_fmt yuv420p10le -vf setsar=64/45", "interlace=tff", 2, {64, 45}, true, 3},
      {"-vf setsar=4/3", "hrd=1:vbv-maxrate=512:vbv-bufsize=512", 1, {4, 3}, false, 4},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.parameters);
    const Bytes stream = Encode("170x132", test.options, test.parameters);
    HEVCStreamDescriptor descriptor;
    ASSERT_TRUE(descriptor.Detect(stream));
    EXPECT_EQ(descriptor.GetConfigPosition(), stream.data());
    const StoredUnits& units = descriptor.GetUnits();
    const THEVCHdrSPS& sps = units.sps.at(0).header;
    EXPECT_EQ(sps.profile_tier_level.general_profile_idc, test.profile_idc);
    // Neither side is a multiple of 8, so the coded picture is larger and the conformance window
    // has to be applied.
    EXPECT_EQ(sps.GetDisplayRectangle(), (SPL::Rectangle{0, 0, 170, 132}));
    EXPECT_EQ(sps.vui.GetSampleAspect(), test.aspect);
    EXPECT_EQ(sps.vui.field_seq_flag, test.fields);
    // In ticks of 27 MHz: 27,000,000 * 1001 / 30000 = 900900, and half of that where a picture is
    // one field.
    EXPECT_EQ(ComputeFrameDuration(units.vps.at(0).header, sps), test.fields ? 450450u : 900900u);
    EXPECT_EQ(units.sei.size(), test.sei_units);
  }
}

TEST(HevcDetector, FinishesAtTheSecondPictureOfAnEncodedStream) {
  const Bytes stream = Encode("170x132", "", "slices=2");
  std::vector<Bytes> units;
  for (const ByteView unit : SPL_H264::SplitNalUnits(stream)) units.push_back(Copy(unit));
  // Two slices make a picture here: the second one keeps 4, and the next picture brings 5, which
  // then stays.
  EXPECT_EQ(Trace(units), "123445555");
}

TEST(HevcDetector, IsSafeOnDamagedData) {
  const Bytes stream = Encode("64x64", "", "hrd=1:vbv-maxrate=512:vbv-bufsize=512");
  Bytes heads;
  for (const ByteView unit : SPL_H264::SplitNalUnits(stream)) {
    heads = Join(heads, unit.first(std::min<size_t>(unit.size(), 64)));
  }
  ForEachDamagedCopy(heads, [](const Bytes& data) {
    StoredUnits units;
    DetectorStateMachine(units).Scan(data, /*flush=*/true);
    for (const auto& [id, sps] : units.sps) {
      EXPECT_GT(sps.header.GetDisplayRectangle().GetWidth(), 0u);
      // The result is unused: the call must merely cope with whatever SPS was accepted, beside an
      // empty VPS.
      ComputeFrameDuration({}, sps.header);
    }
  });
}

}  // namespace
}  // namespace SPL_HEVC
