/*
 * Checks that uuid boxes are skipped on reading, and that on writing the subtype selects either a
 * profile record or a metadata record. The setters store values beforehand, and the bytes are laid
 * out when the box is written. One metadata record also depends on the local time zone, which the
 * tests therefore fix.
 */
#include "boxes/extended_atom.h"

#include "support/box_testing.h"
#include "support/time_zone.h"

namespace {

Bytes UserType(std::string_view name) {
  return Join(Text(name), Hex("21d24fce bb88695c fac9c740"));
}

TEST(ExtendedAtom, PassesOverItsPayloadWhateverSizeItClaims) {
  const Bytes two_boxes = Join(Box("uuid", Zeros(32)), Box("free"));
  CMP4BaseStream stream(two_boxes);
  CMP4ExtendedAtom box;
  EXPECT_EQ(box.ReadWithHeader(stream), Status::kOk);
  EXPECT_EQ(stream.GetPosition(), 40u);

  EXPECT_EQ(ReadBox(box, Join(U32(1), Text("uuid"), U64(uint64_t{1} << 60), Zeros(32))),
            Status::kEndOfData);
  // A size of 20 leaves 12 bytes after the header, too few for the 16-byte user type, though the
  // stream itself has more.
  EXPECT_EQ(ReadBox(box, Join(U32(20), Text("uuid"), Zeros(32))), Status::kReadPastBox);
}

TEST(ExtendedAtom, WritesTheProfileRecord) {
  const std::pair<FourCC, Bytes> cases[] = {{"h264"_4cc, Join(Text("avc1"), U32(0x014D4015))},
                                            {"mpg4"_4cc, Join(Text("mp4v"), U32(0x100))}};
  for (const auto& [sub_type, codec] : cases) {
    CMP4ExtendedAtom box;
    box.SetSubType(sub_type);
    box.SetRates(25, 48000, 2);
    box.SetDisplaySize(320, 240);
    // Distinct numbers show where each argument lands: 11, 13 and 16 in VPRF, 12, 14 and 15 in
    // APRF.
    box.SetProfileValues(11, 12, 13, 14);
    box.SetProfileBitrates(15, 16);
    EXPECT_EQ(WriteBox(box),
              Box("uuid", UserType("PROF"), U32s(0, 3), Box("FPRF", Zeros(12)),
                  Box("APRF", U32s(0, 15), Text("mp4a"), U32s(527, 0, 12, 14, 48000, 2)),
                  Box("VPRF", U32s(0, 16), codec, U32s(2, 11, 13, 0xC8000, 0xC8000), U16(320),
                      U16(240), U32(0))));
  }
}

TEST(ExtendedAtom, WritesTheMetadataRecords) {
  // POSIX zone strings count westward, so +3:30 is -210 minutes, which appears as ff2e in the auth
  // record.
  const ScopedTimeZone zone("XXX+3:30");
  CMP4ExtendedAtom box;
  box.SetSubType("trak"_4cc);
  EXPECT_EQ(WriteBox(box),
            Box("uuid", UserType("USMT"), Box("MTDT", U32s(0x00010012, 10, 0x55C40000, 1, 0))));

  box.SetSubType("auth"_4cc);
  // The single byte E9 is expected to come out as the 16-bit character 00e9.
  box.SetUserText("\xE9");
  EXPECT_EQ(WriteBox(box),
            Box("uuid", UserType("USMT"),
                Box("MTDT", U32s(0x0004000C, 11, 0x55C40000), Hex("ff2e"),
                    Hex("001c 00000004 15c7 0001 006d 0070 0034 0064 0065 006d 0075 0078 0000"),
                    Hex("0014 00000001 2a0e 0001 004e 0055 004c 004c 0000"),
                    Hex("000e 00000003 55c4 0001 00e9 0000"))));

  // In 16-bit characters the title needs 2 * 40001 = 80002 bytes with its terminator, more than
  // the record's 16-bit size can state.
  box.SetTitle(std::string(40000, 'x'));
  EXPECT_EQ(box.UpdateSize(), Status::kSizeMismatch);
}

// At any hour, at least one of these zones has another date than UTC.
TEST(TimeZoneOffset, IsTrueAcrossMidnight) {
  // The sign is reversed between name and result: -13:45 lies east of UTC, giving 13 * 60 + 45 =
  // 825.
  for (const auto& [name, minutes] : {std::pair{"XXX-13:45", 825}, {"XXX+12", -720}}) {
    const ScopedTimeZone zone(name);
    EXPECT_EQ(TimeZoneOffsetMinutes(), minutes);
  }
}

}  // namespace
