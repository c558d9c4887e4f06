/*
 * Checks the data reference box, whose entries tell where the media data lies. It covers the
 * default made by Init(), entries of several types, and a count that promises more than there is.
 */
#include "boxes/data_reference.h"

#include "support/box_testing.h"

namespace {

// Flag 1 says that the data is in the same file, so no location follows.
Bytes OwnFile() { return Box("url ", FullHeader(0, 1)); }

TEST(DataReference, RefersToItsOwnFileWhenNew) {
  CMP4DataInformationAtom information;
  ASSERT_EQ(information.Init(), Status::kOk);
  EXPECT_EQ(WriteBox(information), Box("dinf", Box("dref", FullHeader(0), U32(1), OwnFile())));
}

// Entries are numbered from 0. The "url " location has no closing zero and ends with its box. For
// "urn " only the name is given out, but the round trip shows that the second string is kept.
TEST(DataReference, KeepsEntriesOfEveryType) {
  CMP4DataReferenceAtom references;
  ExpectRoundTrip(references,
                  Box("dref", FullHeader(0), U32(4), OwnFile(), Box("url ", U32(0), Text("a.mp4")),
                      Box("urn ", U32(0), Text("name"), U8(0), Text("place"), U8(0)),
                      Box("alis", U32(0), Text("record"))));
  ASSERT_EQ(references.GetEntryCount(), 4u);
  EXPECT_EQ(references.GetEntry(0)->GetLocation(), "");
  EXPECT_EQ(references.GetEntry(1)->GetLocation(), "a.mp4");
  EXPECT_EQ(references.GetEntry(2)->GetName(), "name");
  EXPECT_EQ(references.GetEntry(2)->GetLocation(), "");
  EXPECT_EQ(references.GetEntry(3)->GetName(), "");
  EXPECT_EQ(references.GetEntry(4), nullptr);
}

TEST(DataReference, StopsAtTheEndOfTheBoxOrTheDataWhateverItsCount) {
  const Bytes box = Box("dref", FullHeader(0), U32(0xFFFFFFFF), OwnFile(), OwnFile());
  CMP4DataReferenceAtom references;
  EXPECT_EQ(ReadBox(references, box), Status::kReadPastBox);
  // The box still announces the entry that was cut off, so now the data ends first. A single entry
  // afterwards shows that a new read replaces the old entries.
  EXPECT_EQ(ReadBox(references, First(box, box.size() - OwnFile().size())), Status::kEndOfData);
  EXPECT_EQ(references.GetEntryCount(), 1u);
}

}  // namespace
