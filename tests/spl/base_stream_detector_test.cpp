/*
 * Copies and assigns a stream detector before and after it is marked as detected, and checks that
 * its configuration goes along in the second case alone.
 */
#include "spl/base_stream_detector.h"

#include <gtest/gtest.h>

#include "support/byte_builder.h"

namespace SPL {
namespace {

TEST(BaseStreamDetector, CopiesOnlyAFinishedDetection) {
  struct Detector : BaseStreamDetector {
    using BaseStreamDetector::SetDetected;
  } source;
  source.SetConfig(Hex("0102"));
  EXPECT_TRUE(Detector(source).GetConfig().empty());
  source.SetDetected();
  EXPECT_EQ(Copy(Detector(source).GetConfig()), Hex("0102"));

  Detector target(source);
  // Assigning an unfinished detector must also clear what the target held.
  target = Detector();
  EXPECT_FALSE(target.IsDetected());
  EXPECT_TRUE(target.GetConfig().empty());
}

}  // namespace
}  // namespace SPL
