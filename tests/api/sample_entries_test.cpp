/*
 * Tests that a sample entry without a usable configuration costs neither its own track nor the
 * sound track beside it, whether the file is pulled or pushed.
 */
#include <gtest/gtest.h>

#include "support/application.h"
#include "support/media.h"
#include "support/movie_builder.h"

namespace {

TEST(SampleEntries, AConfigurationThatTellsNothingCostsNoTrack) {
  // The first avcC and the hvcC are well-formed but hold no parameter sets, and the last entry has
  // an empty decoder configuration.
  const Bytes entries[] = {
      VisualEntry("avc3", 160, 96, Box("avcC", Hex("01 64 00 1f ff e0 00"))),
      AvcEntry(4, Hex("67 f4 00 1f 90 73 9c")),  // 14 bits for each sample.
      VisualEntry("hev1", 160, 96, Box("hvcC", U8(1), Zeros(20), Hex("03 00"))),
      VisualEntry("mp4v", 160, 96, EsDescriptorBox(0x20, {})),
  };
  const std::vector<TrackSample> pictures = {{Hex("00000002 6577")}, {Hex("00000002 4188")}};
  const std::vector<TrackSample> sound = CountedSamples(3);
  for (const Bytes& entry : entries) {
    SCOPED_TRACE(testing::PrintToString(entry));
    const Bytes file = MovieFile({{.entries = {entry}, .samples = pictures}, AacTrack(sound)});
    PullClient pull(SaveFile("entries.mp4", file));
    pull.DeliverAll();
    ASSERT_EQ(pull.sinks.size(), 2U);
    EXPECT_EQ(pull.sinks[0].GetData(), DataOf(pictures));
    EXPECT_EQ(pull.sinks[1].GetData(), DataOf(sound));

    PushClient push;
    push.Feed(file);
    ASSERT_EQ(push.sinks.size(), 2U);
    ASSERT_FALSE(push.sinks[0].samples.empty());
    // Only the end of the last picture, 0x88, is compared here, so bytes put in front of the
    // pictures do not matter.
    EXPECT_EQ(push.sinks[0].samples.back().data.back(), 0x88);
    EXPECT_EQ(push.sinks[1].GetData(), DataOf(sound));
  }
}

}  // namespace
