/*
 * Checks that two stray bytes after the last whole brand are dropped, and that an index past the
 * list gives 0.
 */
#include "boxes/file_type.h"

#include "support/box_testing.h"

namespace {

TEST(FileType, KeepsItsWholeBrands) {
  CMP4FileTypeAtom type;
  ASSERT_EQ(ReadBox(type, Box("ftyp", Text("isom"), U32(512), Text("mp41avc1"), Zeros(2))),
            Status::kOk);
  EXPECT_EQ(type.GetCompatibleBrand(1), "avc1"_4cc);
  EXPECT_EQ(type.GetCompatibleBrand(2), 0u);
  EXPECT_EQ(WriteBox(type), Box("ftyp", Text("isom"), U32(512), Text("mp41avc1")));
}

}  // namespace
