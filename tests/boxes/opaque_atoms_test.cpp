/*
 * Checks boxes whose payload is not interpreted: media data that is passed over or gathered from
 * chunks, and free space filled with zeros.
 */
#include "boxes/opaque_atoms.h"

#include "support/box_testing.h"

namespace {

TEST(MediaDataAtom, PassesOverMoreThan4GiB) {
  struct EndlessReader final : IMP4DataReader {
    uint64_t GetSize() const override { return 5ull << 30; }
    Status Seek(uint64_t) override { return Status::kOk; }
    Status ReadAt(std::span<uint8_t> buffer, uint64_t, size_t& got) override {
      // A size of 0 lets the box run to the end of the file, so its length must come from
      // GetSize(), which does not fit in 32 bits.
      got = std::ranges::copy(Join(U32(0), Text("mdat")), buffer.begin()).out - buffer.begin();
      return Status::kOk;
    }
  } reader;
  CMP4BaseStream stream;
  ASSERT_EQ(stream.OpenReader(&reader), Status::kOk);
  CMP4MediaDataAtom box;
  ASSERT_EQ(box.ReadWithHeader(stream), Status::kOk);
  EXPECT_EQ(box.GetLargeSize(), 5ull << 30);
  EXPECT_EQ(box.GetDataPosition(), 8u);
  EXPECT_EQ(stream.GetBytesLeft(), 0u);
}

TEST(OpaqueAtoms, AreWritten) {
  CMP4MediaDataAtom media;
  media.AddChunk(Hex("0102"));
  media.AddChunk(Hex("03"));
  EXPECT_EQ(WriteBox(media), Box("mdat", Hex("010203")));

  CMP4FreeSpaceAtom space;
  // The second argument asks for the header with the 64-bit size, even for three bytes.
  space.SetDataSize(3, true);
  EXPECT_EQ(WriteBox(space), LargeBox("free", Zeros(3)));
}

}  // namespace
