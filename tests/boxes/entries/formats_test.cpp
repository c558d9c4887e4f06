/*
 * Checks which codec code a sample format and an object type give together.
 */
#include "boxes/entries/formats.h"

#include <gtest/gtest.h>

namespace {

TEST(SampleFormats, NormaliseTheCodec) {
  // The object type can overrule the format, as 0x6A does for `mp2v`, or be ignored, as for
  // `avc1`. A result of 0 means that no codec is known.
  const std::tuple<FourCC, uint8_t, FourCC> cases[] = {
      {"avc1"_4cc, 0x6B, "avc "_4cc}, {"xd5f"_4cc, 0, "mpg2"_4cc},    {0x6D730011, 0, 0x6D730011},
      {"mp4v"_4cc, 0x65, "mpg2"_4cc}, {"mp2v"_4cc, 0x6A, "mpg1"_4cc}, {"mp4v"_4cc, 0x6B, 0},
      {"mp4a"_4cc, 0xAC, "dtsc"_4cc}, {"mp4a"_4cc, 0x20, "aac "_4cc}, {"jpeg"_4cc, 0x20, 0},
      {"encv"_4cc, 0x20, 0},
  };
  for (const auto& [format, object_type, codec] : cases) {
    EXPECT_EQ(GetCodecCode(format, object_type), codec) << FourCCToText(format);
  }
}

}  // namespace
