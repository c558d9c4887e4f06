/*
 * Checks that a handler type selects the media header box to be written, and that the same bytes,
 * read into a fresh object, come out unchanged. The timecode header gets a test of its own because
 * its inner box exists in two layouts, with and without two bytes of padding. The expected bytes
 * are put together by hand, which pins the order and width of the fields.
 */
#include "boxes/media_information_header.h"

#include <gmock/gmock.h>

#include "support/box_testing.h"

namespace {

using testing::ElementsAre;

Bytes TimecodeHeader() {
  // The two zero bytes before the colours are the padding, so the longer layout is the one
  // written. The name is counted: 13 is the length of "Lucida Grande".
  return Box("gmhd", Box("gmin", FullHeader(0), Hex("0040 8000 8000 8000 0000 0000")),
             Box("tmcd", Box("tcmi", FullHeader(0), Hex("000c 0000 000c 0000"), Zeros(6),
                             Hex("ffff 0000 0000"), U8(13), Text("Lucida Grande"))));
}

TEST(MediaInformationHeader, BecomesTheHeaderOfAHandlerAndIsReadBack) {
  const std::pair<FourCC, Bytes> cases[] = {
      {"vide"_4cc, Box("vmhd", FullHeader(0, 1), Zeros(8))},
      {"soun"_4cc, Box("smhd", FullHeader(0), Zeros(4))},
      {"subt"_4cc, Box("sthd", FullHeader(0, 1))},
      {"nmhd"_4cc, Box("nmhd", FullHeader(0, 1))},
      {"tmcd"_4cc, TimecodeHeader()},
  };
  for (const auto& [handler_type, bytes] : cases) {
    CMP4MediaInformationHeaderAtom written, read;
    written.SetHandlerType(handler_type);
    EXPECT_EQ(WriteBox(written), bytes);
    ExpectRoundTrip(read, bytes);
  }
}

// A vmhd with 4 of its 8 payload bytes runs into the end of its box. The cut at 50 bytes falls two
// bytes into the version and flags of tcmi, so there the data ends first.
TEST(MediaInformationHeader, ReportsMissingBytes) {
  CMP4MediaInformationHeaderAtom header;
  EXPECT_EQ(ReadBox(header, Box("vmhd", FullHeader(0), Zeros(4))), Status::kReadPastBox);
  EXPECT_EQ(ReadBox(header, First(TimecodeHeader(), 50)), Status::kEndOfData);
}

// The count has to match the letters left in the box under one of the layouts. A count of 7 before
// three letters fits neither, so the name falls back to the default while the colours are still
// found behind the padding.
TEST(TimecodeMediaInformation, TellsItsTwoLayoutsApartByTheLengthOfTheName) {
  const std::string longest(255, 'x');
  const struct {
    Bytes padding, stored_name;
    std::string name;
  } cases[] = {
      {{}, Text("\3Sun"), "Sun"},
      {U16(0), Text("\3Sun"), "Sun"},
      {U16(0), Join(U8(255), Text(longest)), longest},
      {U16(0), Text("\7Sun"), "Lucida Grande"},
  };
  for (const auto& test : cases) {
    CTimecodeMediaInformationAtom information;
    ASSERT_EQ(ReadBox(information, Box("tcmi", FullHeader(0), Hex("0001 0002 0003"), test.padding,
                                       Hex("0a01 0a02 0a03 0b01 0b02 0b03"), test.stored_name)),
              Status::kOk);
    EXPECT_EQ(information.GetTextSize(), 3);
    EXPECT_THAT(information.GetTextColor(), ElementsAre(0x0A01, 0x0A02, 0x0A03));
    EXPECT_THAT(information.GetBackgroundColor(), ElementsAre(0x0B01, 0x0B02, 0x0B03));
    EXPECT_EQ(information.GetFontName(), test.name);
  }
}

}  // namespace
