/*
 * Checks the edit list and the box around it: the sign of the media time, the limit on the entry
 * count, and the choice between the 32-bit fields of version 0 and the 64-bit fields of version 1.
 */
#include "boxes/edit_list.h"

#include "support/box_testing.h"

namespace {

// The 32-bit 0xFFFFFFFF must be widened with its sign to give -1, not 4294967295. The empty list
// read first is dropped and is not written again.
TEST(EditList, ReadsAnEmptyEditAsMinusOneAndOnlyTheLastList) {
  const Bytes list = Box("elst", FullHeader(0), U32s(1, 90000, 0xFFFFFFFF, 0x00010000));
  CMP4EditAtom edit;
  ASSERT_EQ(ReadBox(edit, Box("edts", Box("elst", FullHeader(0), U32(0)), list)), Status::kOk);
  const EditListEntry* entry = edit.GetEditList()->GetEntry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->segment_duration, 90000u);
  EXPECT_EQ(entry->media_time, -1);
  EXPECT_EQ(entry->media_rate_integer, 1);
  EXPECT_EQ(edit.GetEditList()->GetEntry(1), nullptr);
  EXPECT_EQ(WriteBox(edit), Box("edts", list));
}

TEST(EditList, RefusesMoreEntriesThanItsSizeHolds) {
  const Bytes entry = Join(U64(5), U64(6), U32(0x00010000));
  CMP4EditListAtom list;
  ExpectRoundTrip(list, Box("elst", FullHeader(1), U32(1), entry));
  // A version 1 entry takes 8 + 8 + 4 = 20 bytes, so a count of 2 is already one entry too many.
  for (const uint32_t count : {2u, 0xFFFFFFFFu}) {
    EXPECT_EQ(ReadBox(list, Box("elst", FullHeader(1), U32(count), entry)), Status::kReadPastBox);
  }
}

TEST(EditList, SwitchesToVersion1ForAnEntryThatNeedsIt) {
  CMP4EditListAtom list;
  EXPECT_EQ(list.AddEntry({100, -1}), 1u);
  EXPECT_EQ(list.GetVersion(), 0);
  // 0x80000000 is one more than a signed 32-bit time can hold. The switch affects the whole list,
  // so the earlier -1 is now written as 64 one bits.
  EXPECT_EQ(list.AddEntry({200, 0x80000000, 2, 3}), 2u);
  EXPECT_EQ(WriteBox(list), Box("elst", FullHeader(1), U32(2), U64(100), U64(~uint64_t{0}),
                                U32(0x00010000), U64(200), U64(0x80000000), U32(0x00020003)));
}

}  // namespace
