/*
 * Checks how an object descriptor box is read, reduced and written, with its payload length in
 * both the short and the expanded form.
 */
#include "boxes/object_descriptor.h"

#include "support/box_testing.h"

namespace {

TEST(ObjectDescriptor, KeepsOnlyTheAudioAndVisualIndications) {
  // Both spellings mean 13 bytes: each byte carries seven bits, and a set top bit says that
  // another follows.
  for (const Bytes& length : {Hex("0d"), Hex("80 80 80 0d")}) {
    CMP4ObjectDescriptorAtom descriptor;
    ASSERT_EQ(ReadBox(descriptor, Box("iods", FullHeader(0), Hex("10"), length,
                                      Hex("004f 01 02 29 15 03 0e 04 00000001"))),
              Status::kOk);
    // The track entry is dropped and the other indications become ff, so the length shrinks from
    // 13 to 7.
    EXPECT_EQ(WriteBox(descriptor), Box("iods", FullHeader(0), Hex("10 07 004f ff ff 29 15 ff")));
  }
}

TEST(ObjectDescriptor, ExpandsItsLengthForMoreThanTwentyTracks) {
  // The payload takes 7 + 6 * tracks bytes: 20 tracks give 127, the last length in one byte, and
  // 21 give 133, written as 1 * 128 + 5.
  const std::pair<uint32_t, Bytes> cases[] = {{2, Hex("13")}, {20, Hex("7f")}, {21, Hex("81 05")}};
  for (const auto& [track_count, length] : cases) {
    CMP4ObjectDescriptorAtom descriptor;
    Bytes tracks;
    for (uint32_t id = 1; id <= track_count; ++id) {
      descriptor.AddTrackId(id);
      tracks = Join(tracks, Hex("0e 04"), U32(id));
    }
    EXPECT_EQ(WriteBox(descriptor),
              Box("iods", FullHeader(0), Hex("10"), length, Hex("004f ff ff ff ff ff"), tracks));

    CMP4BaseStream stream(length);
    BoxReader in(stream, length.size());
    EXPECT_EQ(CMP4ObjectDescriptorAtom::ReadDescriptorLength(in), 7 + 6 * track_count);
  }
}

}  // namespace
