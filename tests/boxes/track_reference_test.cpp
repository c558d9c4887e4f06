/*
 * Checks which track references survive reading and writing, and that a truncated ID is refused.
 */
#include "boxes/track_reference.h"

#include "support/box_testing.h"

namespace {

TEST(TrackReference, KeepsOnlyTheTypesThatItKnows) {
  CMP4TrackReferenceAtom references;
  ASSERT_EQ(ReadBox(references, Box("tref", Box("hint", U32(9)), Box("sync", U32(3)),
                                    LargeBox("mpod", U32s(1, 2)))),
            Status::kOk);
  // The hint reference is dropped, and mpod keeps its large box header.
  EXPECT_EQ(WriteBox(references), Box("tref", Box("sync", U32(3)), LargeBox("mpod", U32s(1, 2))));
}

TEST(TrackReference, RefusesAPartOfAnId) {
  CMP4TrackReferenceTypeAtom reference;
  // Six bytes hold one ID and half of another.
  EXPECT_EQ(ReadBox(reference, Box("mpod", U32(1), U16(2))), Status::kReadPastBox);
}

}  // namespace
