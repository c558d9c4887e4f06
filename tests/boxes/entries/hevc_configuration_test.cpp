/*
 * Checks the `hvcC` box against records that an encoder and a muxer made, and against records put
 * together by hand. `Encoded` takes such a record apart into its fixed fields and its parameter
 * sets, and `Array` and `WithStartCodes` put the pieces together again in the form of a record or
 * of a stream. Reading has to keep the bytes, describe the picture and convert the sets; building
 * has to arrive at the fields that the muxer derived.
 */
#include "boxes/entries/hevc_configuration.h"

#include "configuration_testing.h"

namespace {

// The size includes the last byte, which counts the arrays. `Encoded::fields` leaves that byte out
// so that tests can put their own count behind it.
constexpr size_t kFieldsSize = 23;

std::string MakeMovie(const std::string& size, const std::string& options = "") {
  return MakeMedia("hevc.mp4", TestVideo(size, "30000/1001", 0.1) + options +
                                   " -vf setsar=4/3 -c:v libx265 -x265-params log-level=none");
}

// The record of a movie, and the one unit in each of its first three arrays.
struct Encoded {
  explicit Encoded(const std::string& movie) : box(CutBox(movie, "hvcC")) {
    // The first 8 bytes are the size and type of the box.
    ByteView rest = ByteView(box).subspan(8);
    fields = First(rest, kFieldsSize - 1);
    rest = rest.subspan(kFieldsSize);
    // An array has one head byte, two for the number of units and two for the length of the first,
    // so the length stands at 3 and the unit at 5. This works only if each array holds a single
    // unit, in the order VPS, SPS, PPS.
    for (Bytes* unit : {&vps, &sps, &pps}) {
      *unit = Copy(rest.subspan(5, LoadBigEndian<uint16_t>(&rest[3])));
      rest = rest.subspan(5 + unit->size());
    }
  }

  Bytes box, fields, vps, sps, pps;
};

template <class... Unit>
Bytes Array(uint8_t head, const Unit&... units) {
  // The low six bits of `head` are the unit type and 0x80 marks the array as complete. Without
  // units the result is an empty array with a count of 0.
  return Join(U8(head), U16(sizeof...(units)), Counted(units)...);
}

template <class... Unit>
Bytes WithStartCodes(const Unit&... units) {
  return Join(Join(kStartCode, units)...);
}

TEST(HevcConfiguration, ReadsTheRecordsOfAnEncoder) {
  const struct {
    std::string options;
    uint8_t profile;
    SPL::Rectangle shown;
    uint16_t sar_width;
  } cases[] = {
      {"-pix_fmt yuv420p", 1, {0, 0, 164, 100}, 4},
      {"-pix_fmt yuv420p10le", 2, {0, 0, 164, 100}, 4},
      {"-pix_fmt yuv422p10le", 4, {}, 1},  // Its parameter sets are passed on without being parsed.
  };
  for (const auto& [options, profile, shown, sar_width] : cases) {
    SCOPED_TRACE(options);
    const std::string movie = MakeMovie("164x100", options);
    const Encoded encoded(movie);
    CHEVCConfigurationAtom box;
    ExpectRoundTrip(box, encoded.box);
    // Profile and level are known for the 4:2:2 movie too, as they come from the fixed fields. The
    // rectangle and aspect need a parsed SPS and keep their defaults there.
    const VideoConfiguration& video = box.GetConfiguration();
    EXPECT_EQ(video.profile, profile);
    EXPECT_EQ(std::to_string(video.level), ProbeStream(movie, "v:0", "level"));
    EXPECT_EQ(video.length_size_minus_one, 3);
    EXPECT_EQ(video.display_rectangle, shown);
    EXPECT_EQ(video.sar_width, sar_width);
    EXPECT_EQ(box.GetRecord().num_of_arrays, 4);  // The last holds an SEI.
    // The SEI is kept in the box but does not go into the decoder's data.
    EXPECT_EQ(Copy(box.GetDecoderSpecificInfo()),
              WithStartCodes(encoded.vps, encoded.sps, encoded.pps));
  }
}

TEST(HevcConfiguration, ReadsTheFieldsOfARecordWithoutArrays) {
  // In 0xa2 the low five bits give profile 2, and 0x5d is level 93. In 0x95 the low two bits are
  // the length size less one, here 1.
  const Bytes bytes =
      Box("hvcC", Hex("01 a2 60000001 a0ffffffffff 5d f123 fe fd fa fb 1234 95 00"), Zeros(5));
  CHEVCConfigurationAtom box;
  ExpectRoundTrip(box, bytes);
  const HEVCDecoderConfigurationRecord& record = box.GetRecord();
  // Of the constraint bytes the fields hold no more than the a0, so they could not restore the
  // box. The round trip above, with its five extra zeros, therefore rests on the bytes that were
  // read.
  EXPECT_EQ(record.WriteFields(),
            Hex("01 a2 60000001 a00000000000 5d f123 fe fd fa fb 1234 95 00"));
  EXPECT_EQ(record.avg_frame_rate, 0x1234);
  const VideoConfiguration& video = box.GetConfiguration();
  EXPECT_EQ(std::tuple(+video.profile, +video.level, +video.length_size_minus_one),
            std::tuple(2, 93, 1));
  EXPECT_EQ(video.display_rectangle, SPL::Rectangle());
  EXPECT_EQ(std::pair(+video.sar_width, +video.sar_height), std::pair(1, 1));
  EXPECT_TRUE(box.GetDecoderSpecificInfo().empty());
}

TEST(HevcConfiguration, ConvertsEveryParameterSetInOrderAndDescribesTheLowestId) {
  const Encoded first(MakeMovie("164x100"));
  // An SPS of id 1 and 64 x 64 samples behind the same profile, tier and level.
  Bits bits;
  bits.Ue(1).Ue(1).Ue(64).Ue(64).U(1, 0).Ue(0).Ue(0).Ue(4).U(1, 1).Ue(1).Ue(0).Ue(0);
  bits.Ue(0).Ue(1).Ue(0).Ue(2).Ue(0).Ue(0).U(4, 0).Ue(0).U(6, 1);
  // The 18 bytes are 2 of unit header, 1 with the VPS id and layer count, 12 of profile, tier and
  // level, and 3 emulation prevention bytes.
  const Bytes other_sps = Join(First(first.sps, 18), bits.Done());

  CHEVCConfigurationAtom box;
  ASSERT_EQ(ReadBox(box, Box("hvcC", first.fields, U8(5), Array(0xA2, first.pps, first.pps),
                             Array(0x21, other_sps), Array(0x27, Hex("4e01ff")), Array(0x1F),
                             Array(0x21, first.sps))),
            Status::kOk);
  // Both SPS come before the PPS although the record starts with the PPS, and within a type the
  // order of the record is kept. The repeated PPS is not dropped.
  EXPECT_EQ(Copy(box.GetDecoderSpecificInfo()),
            WithStartCodes(other_sps, first.sps, first.pps, first.pps));
  EXPECT_EQ(box.GetRecord().stored_units.sps.size(), 2u);
  // The size is that of id 0, which stands last in the record, not of the 64 x 64 set read before
  // it.
  EXPECT_EQ(box.GetConfiguration().display_rectangle, SPL::Rectangle({0, 0, 164, 100}));
}

TEST(HevcConfiguration, RefusesARecordThatRunsPastItsBox) {
  const Bytes record =
      Join(Zeros(kFieldsSize - 1), U8(2), Array(32, Zeros(2)), Array(33, Zeros(2)));
  for (size_t size = 0; size < record.size(); ++size) {
    CHEVCConfigurationAtom box;
    // The cuts fall in the fields, the array heads and the units in turn, and the zeros behind
    // keep the stream itself long enough.
    EXPECT_EQ(ReadBox(box, Join(Box("hvcC", First(record, size)), Zeros(40))), Status::kMalformed);
  }
}

TEST(HevcConfiguration, BuildsTheFieldsThatAMuxerDerives) {
  const std::string movie = MakeMovie("164x100", "-pix_fmt yuv420p10le");
  const Encoded encoded(movie);
  const Bytes stream = LoadFile(MakeMedia("video.hevc", "-i '" + movie + "' -c copy"));
  for (const bool is_complete : {false, true}) {
    const ScopedSettings settings({.hevc_arrays_complete = is_complete});
    // The head byte has 0x40 set in both cases, and the setting adds 0x80. The VPS array, type 32,
    // thus starts with 0x60 or 0xE0.
    const uint8_t flags = is_complete ? 0xC0 : 0x40;
    CHEVCConfigurationAtom box;
    ASSERT_EQ(box.BuildFromStream("hevc"_4cc, stream), Status::kOk);
    EXPECT_EQ(WriteBox(box), Box("hvcC", encoded.fields, U8(3), Array(flags | 32, encoded.vps),
                                 Array(flags | 33, encoded.sps), Array(flags | 34, encoded.pps)));
    EXPECT_EQ(box.GetRate(), 30000u);
    EXPECT_EQ(box.GetConfiguration().profile, 2);
    EXPECT_EQ(box.GetConfiguration().display_rectangle, SPL::Rectangle({0, 0, 164, 100}));
  }
}

TEST(HevcConfiguration, BuildsOnlyFromThreeParameterSetsThatFit) {
  const Encoded encoded(MakeMovie("164x100"));
  const Bytes &vps = encoded.vps, &sps = encoded.sps, &pps = encoded.pps;
  // The first two cases lie on both sides of the 16-bit unit length: 65535 bytes fit, 65536 do
  // not. The filling of 0xFF cannot form a start code, so it stays part of the PPS. A unit
  // starting with ffff has an invalid header and spoils the stream, even with all three sets
  // behind it.
  const std::pair<Bytes, Status> cases[] = {
      {WithStartCodes(vps, sps, Join(pps, Bytes(0xFFFF - pps.size(), 0xFF))), Status::kOk},
      {WithStartCodes(vps, sps, Join(pps, Bytes(0x10000 - pps.size(), 0xFF))), Status::kMalformed},
      {WithStartCodes(Hex("ffff"), vps, sps, pps), Status::kMalformed},
      {WithStartCodes(sps, pps), Status::kMissing},
      {WithStartCodes(vps, pps), Status::kMissing},
      {WithStartCodes(vps, sps), Status::kMissing},
      {{}, Status::kMissing},
  };
  for (const auto& [data, status] : cases) {
    EXPECT_EQ(CHEVCConfigurationAtom().BuildFromStream("hevc"_4cc, data), status) << data.size();
  }
}

}  // namespace
