#include "boxes/base_atom.h"

#include <thread>

#include "boxes/file_type.h"
#include "boxes/opaque_atoms.h"
#include "boxes/time_scale.h"
#include "support/box_testing.h"

namespace {

const Bytes kUserType = Hex("00112233 44556677 8899aabb ccddeeff");

TEST(BaseAtom, ReadsHeaders) {
  const struct {
    Bytes bytes;
    uint64_t size, length;
  } cases[] = {
      {Join(U32(100), Text("moov")), 100, 8},
      {Join(U32(0), Text("mdat"), Zeros(992)), 1000, 8},
      {Join(U32(1), Text("mdat"), U64(1ull << 33)), 1ull << 33, 16},
      {Join(U32(1), Text("mdat"), U64(0), Zeros(992)), 1008, 16},
      {Join(U32(40), Text("uuid"), kUserType), 40, 24},
      {Join(U32(1), Text("uuid"), U64(4096), kUserType), 4096, 32},
  };
  for (const auto& [bytes, size, length] : cases) {
    CMP4BaseStream stream(bytes);
    CMP4BaseAtom header;
    ASSERT_EQ(header.Read(stream), Status::kOk);
    EXPECT_EQ(header.GetSize(), size);
    EXPECT_EQ(header.GetBytesRead(), length);
    EXPECT_EQ(Copy(header.GetExtendedType()), length > 16 ? kUserType : Zeros(16));
  }
}

TEST(BaseAtom, AnswersHeadersThatAreCutShort) {
  const std::pair<Bytes, Status> cases[] = {
      {{}, Status::kEndOfData},
      {Hex("000001"), Status::kEndOfData},
      {Join(U32(20), Text("mo")), Status::kEndOfData},
      {Join(U32(40), Text("uuid"), Zeros(15)), Status::kEndOfData},
      {Join(U32(1), Text("mo")), Status::kNotWritable},
      {Join(U32(1), Text("mdat"), U64(0)), Status::kNotWritable},
  };
  for (const auto& [bytes, status] : cases) {
    CMP4BaseStream stream(bytes);
    EXPECT_EQ(CMP4BaseAtom().Read(stream), status);
  }
}

TEST(BaseAtom, WritesTheLargeSizeBeforeTheUserType) {
  CMP4FullAtom box("uuid"_4cc);
  ExpectRoundTrip(box, LargeBox("uuid", kUserType, FullHeader(1, 0x020304)));
}

TEST(BaseAtom, EachThreadHasItsOwnSettings) {
  const ScopedSettings settings({.keep_avc_rate = false});
  std::thread([] {
    EXPECT_TRUE(CMP4BaseAtom::GetSettings().keep_avc_rate);
    CMP4BaseAtom::SetSettings({.start_code_form = true});
  }).join();
  EXPECT_FALSE(CMP4BaseAtom::GetSettings().start_code_form);
}

TEST(MediaDataAtom, PassesOverMoreThan4GiB) {
  struct EndlessReader final : IMP4DataReader {
    uint64_t GetSize() const override { return 5ull << 30; }
    Status Seek(uint64_t) override { return Status::kOk; }
    Status ReadAt(std::span<uint8_t> buffer, uint64_t, size_t& got) override {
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

TEST(FileLevelAtoms, AreWritten) {
  CMP4MediaDataAtom media;
  media.AddChunk(Hex("0102"));
  media.AddChunk(Hex("03"));
  EXPECT_EQ(WriteBox(media), Box("mdat", Hex("010203")));

  CMP4FreeSpaceAtom space;
  space.SetDataSize(3, true);
  EXPECT_EQ(WriteBox(space), LargeBox("free", Zeros(3)));

  CMP4FileTypeAtom type;
  ASSERT_EQ(ReadBox(type, Box("ftyp", Text("isom"), U32(512), Text("mp41avc1"), Zeros(2))),
            Status::kOk);
  EXPECT_EQ(type.GetCompatibleBrand(1), "avc1"_4cc);
  EXPECT_EQ(type.GetCompatibleBrand(2), 0u);
  EXPECT_EQ(WriteBox(type), Box("ftyp", Text("isom"), U32(512), Text("mp41avc1")));
}

TEST(FourCC, ShowsUnprintableBytesAsDots) { EXPECT_EQ(FourCCToText(0x01FF7F41), "...A"); }

TEST(ChooseTimeScale, PrefersWellKnownRates) {
  const struct {
    double rate;
    uint32_t coded, factor;
    bool quicktime;
    uint32_t expected;
  } cases[] = {
      {29.97, 0, 0, false, 30000},
      {23.976, 0, 0, false, 24000},
      {29970, 0, 0, false, 30000},
      {119.88, 0, 0, false, 360000},
      {10, 0, 0, false, 10},
      {10, 240000, 90000, true, 240000},
      {10, 2700000, 90000, true, 15},
      {10, 2700000, 0, true, 1},
      {10, 2700000, 90000, false, 2700000},
      {0, 0, 0, false, 0},
  };
  for (const auto& [rate, coded, factor, quicktime, expected] : cases) {
    EXPECT_EQ(ChooseTimeScale({.quicktime_profile = quicktime}, coded, factor, 2, rate), expected)
        << rate;
  }
}

}  // namespace
