/*
 * Checks how a box header is read and written: the 32-bit size, the 64-bit size that may replace
 * it, and the user type of a "uuid" box. Reads are judged by their status and by the number of
 * header bytes consumed. The settings that boxes consult and the text form of a FourCC are covered
 * as well.
 */
#include "boxes/base_atom.h"

#include <thread>

#include "boxes/field_atom.h"
#include "support/box_testing.h"

namespace {

const Bytes kUserType = Hex("00112233 44556677 8899aabb ccddeeff");

// A size of 0 means up to the end of the data, so 8 + 992 gives 1000. A size of 1 announces a
// 64-bit size after the type, and a 0 there again means the rest: 16 + 992 = 1008.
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
    // Lengths of 24 and 32 include the 16 bytes of a user type; 16 is merely a header with the
    // large size.
    EXPECT_EQ(Copy(header.GetExtendedType()), length > 16 ? kUserType : Zeros(16));
  }
}

// Once the size field says 1, an incomplete header is expected to give kNotWritable instead of
// kEndOfData.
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
  // The new thread must see the default although this one changed it, and what it sets must not
  // come back here. Joining first ensures its change has been made before the check.
  std::thread([] {
    EXPECT_TRUE(CMP4BaseAtom::GetSettings().keep_avc_rate);
    CMP4BaseAtom::SetSettings({.start_code_form = true});
  }).join();
  EXPECT_FALSE(CMP4BaseAtom::GetSettings().start_code_form);
}

TEST(FourCC, ShowsUnprintableBytesAsDots) { EXPECT_EQ(FourCCToText(0x01FF7F41), "...A"); }

}  // namespace
