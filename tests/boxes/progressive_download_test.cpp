/*
 * Checks that rate and delay pairs survive reading, adding and writing.
 */
#include "boxes/progressive_download.h"

#include "support/box_testing.h"

namespace {

TEST(ProgressiveDownload, HoldsTheWholePairs) {
  CProgressiveDownloadInfAtom box;
  // The fifth word has no partner, so it yields no pair and is missing again when the box is
  // written.
  ASSERT_EQ(ReadBox(box, Box("pdin", FullHeader(0), U32s(1000, 30, 2000, 10, 9))), Status::kOk);
  ASSERT_EQ(box.GetPairs().size(), 2u);
  EXPECT_EQ(box.GetPairs()[1].rate, 2000u);
  EXPECT_EQ(box.GetPairs()[1].initial_delay, 10u);
  box.AddPair({.rate = 4000, .initial_delay = 0});
  EXPECT_EQ(WriteBox(box), Box("pdin", FullHeader(0), U32s(1000, 30, 2000, 10, 4000, 0)));
}

}  // namespace
