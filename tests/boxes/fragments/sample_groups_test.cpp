/*
 * Checks the group descriptions of samples and the runs that assign samples to them. Encryption
 * entries ("seig") are parsed into objects that can be compared, while "roll" entries are only
 * measured. Wherever a length is known, entries and runs must fill their box exactly.
 */
#include "boxes/fragments/sample_groups.h"

#include "support/box_testing.h"

namespace {

using CencEntry = CencSampleEncryptionInformationGroupEntry;

// Such an entry has 3 + 1 + 16 = 20 bytes, which is the length given in the layouts below.
Bytes EntryBytes(uint8_t key) { return Join(U24(1), U8(8), U8(key), Zeros(15)); }
std::unique_ptr<CencEntry> MakeEntry(uint8_t key) {
  return std::make_unique<CencEntry>(EncryptionParameters{1, 8, {key}});
}

TEST(SampleGroupDescription, HoldsEncryptionEntriesInEveryLayout) {
  // Version 0 gives no length, version 1 gives one for all entries, and a common length of 0 means
  // that each entry is preceded by its own.
  const Bytes layouts[] = {
      Box("sgpd", FullHeader(0), Text("seig"), U32(2), EntryBytes(1), EntryBytes(2)),
      LargeBox("sgpd", FullHeader(1), Text("seig"), U32s(20, 2), EntryBytes(1), EntryBytes(2)),
      Box("sgpd", FullHeader(1), Text("seig"), U32s(0, 2, 20), EntryBytes(1), U32(20),
          EntryBytes(2)),
  };
  for (const Bytes& bytes : layouts) {
    SampleGroupDescription box;
    ExpectRoundTrip(box, bytes);
    ASSERT_EQ(box.GetEntryCount(), 2u);
    EXPECT_TRUE(box.GetEntry(1)->Equals(*MakeEntry(2)));
  }
}

TEST(SampleGroupDescription, EntriesMustFillTheBoxWhereTheirLengthIsKnown) {
  // The first "roll" case has entries of 3 and 5 bytes, each behind its length. Two entries of 2
  // bytes need 4, so a fifth byte is an error, and so are counts that the bytes cannot back. The
  // count stays 0 even on success, because "roll" entries are not parsed.
  const struct {
    uint8_t version;
    Bytes fields;
    Status status;
  } cases[] = {
      {1, Join(Text("roll"), U32s(0, 2, 3), Zeros(3), U32(5), Zeros(5)), Status::kOk},
      {1, Join(Text("roll"), U32s(2, 2), Zeros(4)), Status::kOk},
      {1, Join(Text("roll"), U32s(2, 2), Zeros(5)), Status::kMalformed},
      {1, Join(Text("roll"), U32s(0, 0xFFFFFFFF, 0)), Status::kMalformed},
      {1, Join(Text("seig"), U32s(20, 0xFFFFFFFF), EntryBytes(1)), Status::kMalformed},
      {0, Join(Text("seig"), U32(2), EntryBytes(1)), Status::kMalformed},
      {0, Join(Text("roll"), U32(0), Zeros(2)), Status::kMalformed},
  };
  for (const auto& [version, fields, status] : cases) {
    SampleGroupDescription box;
    EXPECT_EQ(ReadBox(box, Box("sgpd", FullHeader(version), fields)), status);
    EXPECT_EQ(box.GetEntryCount(), 0u);
  }
}

TEST(SampleGroupDescription, AddsEachEntryOnce) {
  SampleGroupDescription box;
  box.SetGroupingType("seig"_4cc);
  box.SetDefaultLength(20);
  EXPECT_EQ(box.FindOrAddEntry(MakeEntry(1)), 0u);
  EXPECT_EQ(box.FindOrAddEntry(MakeEntry(2)), 1u);
  // An equal entry is found by its content, so the first index comes back and nothing is added.
  EXPECT_EQ(box.FindOrAddEntry(MakeEntry(1)), 0u);
  EXPECT_EQ(WriteBox(box),
            Box("sgpd", FullHeader(1), Text("seig"), U32s(20, 2), EntryBytes(1), EntryBytes(2)));
}

TEST(SampleToGroup, RunsMustFillTheBox) {
  SampleToGroup box;
  ExpectRoundTrip(box, LargeBox("sbgp", FullHeader(1), Text("seig"), U32s(9, 2, 10, 1, 20, 0)));
  EXPECT_EQ(box.GetGroupingTypeParameter(), 9u);
  EXPECT_EQ(box.GetRuns(), (std::vector<SampleToGroup::Run>{{10, 1}, {20, 0}}));
  // The box holds one run of 8 bytes. A count of 0 leaves it over and 2 asks for more. 0x20000001
  // runs take 0x100000008 bytes, which would look like exactly 8 in 32-bit arithmetic.
  for (const uint32_t count : {0u, 2u, 0x20000001u}) {
    EXPECT_EQ(ReadBox(box, Box("sbgp", FullHeader(0), Text("seig"), U32s(count, 10, 1))),
              Status::kMalformed);
  }
}

}  // namespace
