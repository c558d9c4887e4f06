/*
 * Checks that the `d263` box gets a picture size from its data and refuses data that is too short.
 */
#include "boxes/entries/h263_configuration.h"

#include "support/box_testing.h"

namespace {

TEST(H263Configuration, TakesThePictureSizeFromTheFormatCode) {
  // Codes 10 and 50 imply their size, 70 takes it from the two numbers at the end, height first,
  // and 60 gives none.
  const std::tuple<uint8_t, int, int> cases[] = {
      {10, 128, 96}, {50, 1408, 1152}, {70, 320, 240}, {60, 0, 0}};
  for (const auto& [code, width, height] : cases) {
    const Bytes data = Join(Text("test"), U8(code), Zeros(2), U16(240), U16(320));
    CH263SpecificBoxAtom box;
    ASSERT_EQ(box.SetDecoderSpecificInfo(data), Status::kOk);
    EXPECT_EQ(box.GetWidth(), width);
    EXPECT_EQ(box.GetHeight(), height);
    EXPECT_EQ(WriteBox(box), Box("d263", data));
  }
}

TEST(H263Configuration, RefusesDataThatIsTooShort) {
  CH263SpecificBoxAtom box;
  EXPECT_EQ(box.SetDecoderSpecificInfo({}), Status::kMissing);
  // Code 70 needs 11 bytes, so ten cut its width in half.
  EXPECT_EQ(box.SetDecoderSpecificInfo(Bytes(10, 70)), Status::kMalformed);
}

}  // namespace
