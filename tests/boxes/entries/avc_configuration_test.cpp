/*
 * Builds small AVC parameter sets bit by bit, wraps them in `avcC` records and checks what the box
 * makes of them. `Unit` and `PpsUnit` give single units, `Record` joins one of each kind into a
 * record, and the tests either read that through `ReadBox` or hand a stream of units to
 * `BuildFromStream`. Settings are put in force by a `ScopedSettings` object before the read or
 * build that they are to affect. Two tests take their data from movies made by an encoder, so that
 * the hand-made units are not the sole measure.
 */
#include "boxes/entries/avc_configuration.h"

#include "configuration_testing.h"

namespace {

// A Baseline sequence parameter set of level 3, with a VUI if there is a time scale.
struct Sps {
  uint32_t id = 0;
  uint32_t width = 720, height = 576;
  uint8_t aspect_ratio_idc = 0;
  // The VUI hangs on `time_scale` alone, so a `tick` of 0 can still be written beside a time
  // scale.
  uint32_t tick = 0, time_scale = 0;
};

Bytes Unit(const Sps& sps) {
  Bits bits;
  // The first 32 bits are the unit header 0x67, profile 0x42 (66), the constraint flags 0xDC and
  // level 0x1E (30). `Record` repeats the last three bytes at its head, so the two places must
  // change together.
  bits.U(32, 0x6742DC1E).Ue(sps.id).Ue(0).Ue(2).Ue(1).Flag(false);
  // Sizes are coded as macroblocks less one, so 720 x 576 becomes 44 and 35. Sizes that are no
  // multiple of 16 would be rounded down, as no cropping is written.
  bits.Ue(sps.width / 16 - 1).Ue(sps.height / 16 - 1).U(3, 0b110).Flag(sps.time_scale != 0);
  if (sps.time_scale != 0) {
    bits.Flag(true).U(8, sps.aspect_ratio_idc).U(3, 0);
    bits.Flag(true).U(32, sps.tick).U(32, sps.time_scale).U(5, 0);
  }
  Bytes unit;
  for (const uint8_t byte : bits.Flag(true).Done()) {
    // Two zeros followed by a byte of 0 to 3 could pass for a start code, so a 3 goes in between:
    // 00 00 01 becomes 00 00 03 01. Small ticks and time scales bring this about.
    if (byte <= 3 && unit.size() >= 2 && unit.end()[-1] == 0 && unit.end()[-2] == 0) {
      unit.push_back(3);
    }
    unit.push_back(byte);
  }
  return unit;
}

Bytes PpsUnit(uint32_t id, uint32_t sps_id) {
  // The last of the 15 bits is the stop bit. For ids 0 and 0 the unit takes 25 bits, and so four
  // bytes.
  return Bits().U(8, 0x68).Ue(id).Ue(sps_id).U(15, 0b001110001111001).Done();
}

const Bytes kSps = Unit({});
const Bytes kPps = PpsUnit(0, 0);

Bytes Record(const Bytes& sps, uint8_t length_size = 4) {
  // The low two bits of the fifth byte hold the length size less one: 0xFB + 4 is 0xFF, 0xFB + 1
  // is 0xFC. In 0xE1 the low five bits count one sequence parameter set.
  return Join(Hex("01 42 dc 1e"), U8(0xFB + length_size), U8(0xE1), Counted(sps), U8(1),
              Counted(kPps));
}

TEST(AvcConfiguration, ConvertsTheParameterSetsAsTheSettingsAsk) {
  for (const uint8_t size : {1, 2, 3, 4}) {
    // The four closing bytes belong to the High profiles, yet they have to survive here behind a
    // Baseline record too.
    const Bytes record = Join(Record(kSps, size), Hex("fd f8 f8 00"));
    CH264SpecificBoxAtom box;
    ExpectRoundTrip(box, Box("avcC", record));
    EXPECT_EQ(box.GetConfiguration().length_size_minus_one, size - 1);
    EXPECT_EQ(Copy(box.GetConfigurationRecord()), record);
    EXPECT_EQ(Copy(box.GetDecoderSpecificInfo()),
              Join(BigEndian(kSps.size(), size), kSps, BigEndian(kPps.size(), size), kPps));

    // The same box is read again, so the result also shows that the units of the first read are
    // replaced and not added to.
    const ScopedSettings settings({.start_code_form = true});
    ASSERT_EQ(ReadBox(box, LargeBox("avcC", record)), Status::kOk);
    EXPECT_EQ(Copy(box.GetDecoderSpecificInfo()), Join(kStartCode, kSps, kStartCode, kPps));
  }
}

TEST(AvcConfiguration, DerivesRateAndAspect) {
  // Without timing, 480 lines give 30000 and the other heights 25000, as does a tick of 0. An even
  // time scale of 60000 comes back halved, the odd 700001 whole, and the two extreme ratios give
  // 0. Aspect code 14 stands for 4:3, while 200 has no ratio and falls back to 1:1.
  const struct {
    Sps sps;
    uint32_t rate;
    uint16_t sar_width = 1, sar_height = 1;
  } cases[] = {
      {{.width = 720, .height = 576}, 25000},
      {{.width = 720, .height = 480}, 30000},
      {{.width = 1280, .height = 720}, 25000},
      {{.aspect_ratio_idc = 14, .tick = 1001, .time_scale = 60000}, 30000, 4, 3},
      {{.aspect_ratio_idc = 200, .tick = 7, .time_scale = 700'001}, 700'001},
      {{.tick = 0, .time_scale = 90000}, 25000},
      {{.tick = 1, .time_scale = 0xFFFFFFFF}, 0},
      {{.tick = 0xFFFFFFFF, .time_scale = 1}, 0},
  };
  for (const auto& [sps, rate, sar_width, sar_height] : cases) {
    SCOPED_TRACE(rate);
    CH264SpecificBoxAtom box;
    ASSERT_EQ(ReadBox(box, Box("avcC", Record(Unit(sps)))), Status::kOk);
    EXPECT_EQ(box.GetRate(), rate);
    EXPECT_EQ(box.GetConfiguration().sar_width, sar_width);
    EXPECT_EQ(box.GetConfiguration().sar_height, sar_height);

    const ScopedSettings settings({.keep_avc_rate = false});
    ASSERT_EQ(ReadBox(box, Box("avcC", Record(Unit(sps)))), Status::kOk);
    // Integer division is meant: 700001 becomes 350000, and a rate of 0 stays 0.
    EXPECT_EQ(box.GetRate(), rate / 2);
  }
}

TEST(AvcConfiguration, DescribesThePictureIfOneSequenceParameterSetParses) {
  const Bytes head = Hex("01 42 dc 1e ff");
  const Bytes with_vui = Unit({.tick = 1, .time_scale = 50});
  // The second record has a broken set in front of a good one. The third loses its last byte,
  // which holds just the five flags behind the time scale and the stop bit, so the size is still
  // known.
  const std::pair<Bytes, uint32_t> cases[] = {
      {Join(head, U8(0xE1), Counted(kSps), U8(0)), 720},
      {Join(head, U8(0xE2), Counted(Hex("67 42 03")), Counted(kSps), U8(0)), 720},
      {Record(First(with_vui, with_vui.size() - 1)), 720},
      {Join(head, U8(0xE0), U8(0)), 0},
      {Record(Hex("67 42 03")), 0},
  };
  for (const auto& [record, width] : cases) {
    SCOPED_TRACE(testing::PrintToString(record));
    CH264SpecificBoxAtom box;
    ASSERT_EQ(ReadBox(box, Box("avcC", record)), Status::kOk);
    EXPECT_EQ(box.GetConfiguration().display_rectangle.GetWidth(), width);
    // The level comes from the head of the record, which is why it is 30 even where no set could
    // be parsed.
    EXPECT_EQ(box.GetConfiguration().level, 30);
  }
  EXPECT_EQ(CH264SpecificBoxAtom().AnalyseSequenceParameterSet(Join(kStartCode, kPps)),
            Status::kInvalidArgument);
}

TEST(AvcConfiguration, RefusesARecordThatIsCutShort) {
  const Bytes record = Record(kSps);
  for (size_t size = 0; size < record.size(); ++size) {
    CH264SpecificBoxAtom box;
    // The zeros behind the box keep the stream from running out, so the error has to come from the
    // box's own limit.
    EXPECT_EQ(ReadBox(box, Join(Box("avcC", First(record, size)), Zeros(40))), Status::kMalformed);
  }
}

TEST(AvcConfiguration, ReadsAndBuildsTheRecordsOfAnEncoder) {
  const std::pair<std::string, uint8_t> profiles[] = {
      {"-profile:v baseline", 66},   {"-profile:v main", 77},       {"-profile:v high", 100},
      {"-pix_fmt yuv420p10le", 110}, {"-pix_fmt yuv422p", 122},     {"-pix_fmt yuv444p", 244},
      {"-flags +ildct", 100},        {"-x264-params cqm=jvt", 100},
  };
  for (const auto& [options, profile] : profiles) {
    SCOPED_TRACE(options);
    const std::string movie =
        MakeMedia("avc.mp4", TestVideo("164x100", "30000/1001", 0.1) +
                                 "-vf setsar=64/45 -c:v libx264 -level 3.1 " + options);
    const Bytes bytes = CutBox(movie, "avcC");
    CH264SpecificBoxAtom read;
    ASSERT_EQ(ReadBox(read, bytes), Status::kOk);
    const VideoConfiguration& video = read.GetConfiguration();
    EXPECT_EQ(video.profile, profile);
    EXPECT_EQ(video.level, 31);
    // 164 x 100 is not a whole number of macroblocks, so this holds only if the cropping of the
    // coded 176 x 112 is applied.
    EXPECT_EQ(video.display_rectangle, SPL::Rectangle({0, 0, 164, 100}));
    EXPECT_EQ(std::pair(+video.sar_width, +video.sar_height), std::pair(64, 45));
    EXPECT_EQ(video.rate, 30000u);

    // Of the profiles that have the four closing bytes, only High is given them here.
    const Bytes record = Copy(ByteView(bytes).subspan(8));
    const Bytes stream = LoadFile(MakeMedia("avc.h264", "-i '" + movie + "' -c copy"));
    CH264SpecificBoxAtom built;
    ASSERT_EQ(built.BuildFromStream("h264"_4cc, stream), Status::kOk);
    EXPECT_EQ(WriteBox(built), Box("avcC", First(record, record.size() - (profile > 100 ? 4 : 0))));
  }
}

TEST(AvcConfiguration, BuildsFromTheLastSetOfEachIdInOrder) {
  const Bytes second_sps = Unit({.id = 1});
  // Start codes of four and three bytes are mixed. The 16 wide set of id 0 gives way to the later
  // `kSps`, while both picture sets of id 0 stay because they refer to different sequence sets.
  // The order is by sequence id first and picture id second.
  const Bytes stream = Join(kStartCode, second_sps, U24(1), PpsUnit(0, 1), kStartCode,
                            Unit({.width = 16}), U24(1), PpsUnit(1, 0), U24(1), kSps, U24(1), kPps);
  CH264SpecificBoxAtom box;
  ASSERT_EQ(box.BuildFromStream("h264"_4cc, stream), Status::kOk);
  EXPECT_EQ(WriteBox(box),
            Box("avcC", Hex("01 42 dc 1e ff e2"), Counted(kSps), Counted(second_sps), U8(3),
                Counted(kPps), Counted(PpsUnit(1, 0)), Counted(PpsUnit(0, 1))));
}

TEST(AvcConfiguration, BuildsFromTheCompactForm) {
  CH264SpecificBoxAtom box;
  // The units have two-byte counts here instead of start codes, and the three zeros at the end
  // must not count as a unit.
  ASSERT_EQ(box.BuildFromStream("avc "_4cc, Join(Counted(kSps), Counted(kPps), Zeros(3))),
            Status::kOk);
  EXPECT_EQ(WriteBox(box), Box("avcC", Record(kSps)));
  EXPECT_EQ(Copy(box.GetDecoderSpecificInfo()), Record(kSps));

  const ScopedSettings settings({.compact_profile = true});
  ASSERT_EQ(box.BuildFromStream("avc "_4cc, Join(Counted(kSps), Counted(kPps))), Status::kOk);
  // Byte 2 holds the constraint flags, of which the compact profile keeps the top two: 0xDC
  // becomes 0xC0.
  EXPECT_EQ(box.GetDecoderSpecificInfo()[2], 0xC0);
}

TEST(AvcConfiguration, DoesNotBuildWhatARecordCannotHold) {
  // Only `many_pps` starts out with a sequence set, as its picture sets need one to refer to.
  Bytes many_sps, many_pps = Join(kStartCode, kSps);
  // The record counts sequence sets in five bits and picture sets in eight, so 32 and 256 are each
  // one too many. A unit above 65535 bytes does not fit its 16-bit count either.
  for (uint32_t id = 0; id < 32; ++id) many_sps = Join(many_sps, kStartCode, Unit({.id = id}));
  for (uint32_t id = 0; id < 256; ++id) many_pps = Join(many_pps, kStartCode, PpsUnit(id, 0));
  const struct {
    FourCC codec;
    Bytes data;
    Status status;
  } cases[] = {
      {"h264"_4cc, {}, Status::kMissing},
      {"h264"_4cc, Join(kStartCode, kPps), Status::kInvalidArgument},
      {"h264"_4cc, Join(kStartCode, kSps, Bytes(0x10000, 0xFF)), Status::kMalformed},
      {"h264"_4cc, many_sps, Status::kMalformed},
      {"h264"_4cc, many_pps, Status::kMalformed},
      {"avc "_4cc, Join(Counted(kSps), U16(9), kPps), Status::kMalformed},
  };
  for (const auto& [codec, data, status] : cases) {
    EXPECT_EQ(CH264SpecificBoxAtom().BuildFromStream(codec, data), status) << data.size();
  }
}

}  // namespace
