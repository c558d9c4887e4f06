/*
 * Builds the NonRealTimeMeta document of an XML box and checks its text. Setters supply the
 * identifier, times and timecode options, the Build calls turn them and the sample descriptions
 * into elements, and writing the box yields the document. The options have to be set before the
 * Build call that uses them. Video properties come from a synthetic MPEG-2 sequence header, audio
 * properties from encoded frames. Timecode is checked both as packed digits and against a
 * frame-by-frame count.
 */
#include "boxes/metadata/non_real_time_xml.h"

#include <gmock/gmock.h>
#include <libxml/parser.h>

#include "boxes/entries/sample_description.h"
#include "boxes/entries/stream_description.h"
#include "support/box_testing.h"
#include "support/media.h"
#include "support/time_zone.h"

namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

// frame_rate_code and profile_and_level_indication of ISO/IEC 13818-2.
enum Rate : uint8_t { k23976 = 1, k24, k25, k2997, k30, k50, k5994, k60 };
constexpr uint8_t kMainAtHigh = 0x44, kMainAtHigh1440 = 0x46, kMainAtMain = 0x48;

struct Video {
  Rate rate = k25;
  uint32_t width = 1920;
  uint32_t height = 1080;
  uint8_t profile_and_level = kMainAtHigh;
  bool is_progressive = false;
  uint32_t bit_rate = 35'000'000;
};

// Describes MPEG-2 video with a display aspect of 16:9.
void Describe(CMP4SampleDescriptionAtom& description, const Video& video) {
  Bits bits;
  // A sequence header: start code, size, aspect code 3 for 16:9 and the frame rate code.
  bits.U(32, 0x1B3).U(12, video.width).U(12, video.height).U(4, 3).U(4, video.rate);
  // The bit rate is stored in units of 400 bits per second, so 35,000,000 becomes 87,500 and fits
  // the 18 bits. The single bit behind it is the marker that the syntax demands.
  bits.U(18, video.bit_rate / 400).Flag(true).U(10, 100).U(3, 0);
  // The sequence extension carries the profile, the level and the progressive flag, which the
  // plain header has no room for.
  bits.U(32, 0x1B5).U(4, 1).U(8, video.profile_and_level).Flag(video.is_progressive).U(2, 1);
  bits.U(16, 0).Flag(true).U(16, 0).U(32, 0x1B7);
  ASSERT_EQ(description.AddEntry({.codec = "mpg2"_4cc, .configuration = bits.Done()}), Status::kOk);
}

// The payload, which must be well-formed.
std::string Document(CMP4XMLAtom& box) {
  const Bytes bytes = WriteBox(box);
  // The text begins behind 12 bytes: size, type, and version with flags.
  const std::string text(bytes.begin() + 12, bytes.end());
  xmlDoc* parsed = xmlParseMemory(text.data(), static_cast<int>(text.size()));
  EXPECT_NE(parsed, nullptr) << text;
  xmlFreeDoc(parsed);
  return text;
}

TEST(NonRealTimeXml, WritesAWholeDocument) {
  // In POSIX notation a positive offset lies west of Greenwich, so local time is UTC minus 3:30.
  // This turns 01:46:40 into 22:16:40 of the day before.
  const ScopedTimeZone zone("WEST+3:30");
  CMP4SampleDescriptionAtom video, audio;
  Describe(video, {k2997});
  const Bytes frames = LoadFile(MakeMedia("stereo_for_xml.aac", TestAudio() + " -ac 2"));
  ASSERT_EQ(audio.AddEntry({.codec = "aac "_4cc, .configuration = frames}), Status::kOk);

  CMP4XMLAtom box;
  box.SetUmid({0x06, 0xAB});
  box.SetCreationTime(1'000'000'000);  // 2001-09-09 01:46:40 UTC.
  box.SetDropFrame(true);
  box.SetStartFrame(1800);
  // Drop-frame counting has 17982 frames in ten minutes. Starting at 1800, which is 00:01:00 frame
  // 2, the 16182 frames end at 17982, exactly 00:10:00 frame 0. In the packed value the frames
  // come first and carry the drop flag 0x40, hence 42000100 and 40001000.
  box.SetDurationInFrames(16182);
  box.SetDuration(16182);
  box.BuildHeaderElements();
  box.BuildTypicalUbit();
  box.BuildBodyUmidTables();
  // The video format is built before the timecode table but stands behind it in the text, so the
  // order of these calls does not set the order of the elements.
  box.BuildVideoFormat(video);
  box.BuildLtcChangeTable(video);
  box.BuildAudioFormat(audio);

  // The two bytes given are filled up with zeros to 32 bytes, or 64 digits.
  const std::string umid = "06AB" + std::string(60, '0');
  const std::string text = Document(box);
  // The update time is the current time, so a pattern checks its form and offset, and the exact
  // comparison starts behind it.
  EXPECT_THAT(text,
              ContainsRegex("^<\\?xml [^>]*>\r\n<NonRealTimeMeta [^>]* lastUpdate=\"[-0-9]{10}T"
                            "[:0-9]{8}-03:30\">\r\n\t<TargetMaterial"));
  EXPECT_EQ(
      text.substr(text.find("<TargetMaterial")),
      "<TargetMaterial umidRef=\"" + umid +
          "\"/>\r\n"
          "\t<Duration value=\"16182\"/>\r\n"
          "\t<LtcChangeTable tcFps=\"30\" halfStep=\"false\">\r\n"
          "\t\t<LtcChange frameCount=\"0\" value=\"42000100\" status=\"increment\"/>\r\n"
          "\t\t<LtcChange frameCount=\"16182\" value=\"40001000\" status=\"end\"/>\r\n"
          "\t</LtcChangeTable>\r\n"
          "\t<CreationDate value=\"2001-09-08T22:16:40-03:30\"/>\r\n"
          "\t<TypicalUbit value=\"0000000000000000\"/>\r\n\t\r\n"
          "\t<VideoFormat>\r\n"
          "\t\t<VideoRecPort port=\"OTHERS\"/>\r\n"
          "\t\t<VideoFrame videoCodec=\"MPEG2HD35_1920_1080_MP@HL\" formatFps=\"59.94i\"/>\r\n"
          "\t\t<VideoLayout pixel=\"1920\" numOfVerticalLine=\"1080\" aspectRatio=\"16:9\"/>\r\n"
          "\t</VideoFormat>\r\n"
          "\t<AudioFormat numOfChannel=\"2\">\r\n"
          "\t\t<AudioRecPort port=\"OTHERS\" audioCodec=\"LPCM16\" trackDst=\"CH1\"/>\r\n"
          "\t\t<AudioRecPort port=\"OTHERS\" audioCodec=\"LPCM16\" trackDst=\"CH2\"/>\r\n"
          "\t</AudioFormat>\r\n"
          "\t<RecordingMode type=\"normal\" cacheRec=\"false\"/>\r\n"
          "</NonRealTimeMeta>\r\n");
  // The body tables are fetched separately; the exact comparison above shows that the document
  // does not contain them.
  EXPECT_THAT(box.GetBodyUmidTables(), HasSubstr("value=\"" + umid + "\" status=\"start\" />"));
}

// The first 16 bytes are fixed. In each of the four groups behind them, two bytes vary and two are
// zero.
TEST(NonRealTimeXml, GeneratesAUmidIfNoneWasSet) {
  CMP4XMLAtom box;
  box.BuildHeaderElements();
  EXPECT_THAT(Document(box),
              ContainsRegex("umidRef=\"060A2B340101010501010D4313000000([0-9A-F]{4}0000){4}\""));
}

// The progressive flag decides between 50i and 25p at the same rate code, whereas 720 lines give
// "p" even without it. At that size the bit rate separates HD35 from HD18.3CBR. An unsupported
// codec can still have a frame rate text, but 24 frames a second has none.
TEST(NonRealTimeXml, NamesCodecAndFrameRate) {
  const struct {
    Video video;
    std::string codec, fps;
  } cases[] = {
      {{k25, 1440, 1080}, "MPEG2HD35_1440_1080_MP@HL", "50i"},
      {{k25, 1440, 1080, kMainAtHigh1440, true}, "MPEG2HD25CBR_1440_1080_MP@H-14", "25p"},
      {{k23976, 1440, 1080, kMainAtMain}, "UNSUPPORTED_FORMAT", "23.98p"},
      {{k24, 1920, 1080, kMainAtHigh1440}, "UNSUPPORTED_FORMAT", ""},
      {{k5994, 1280, 720, kMainAtHigh1440}, "MPEG2HD35_1280_720_MP@HL", "59.94p"},
      {{k50, 1280, 720, kMainAtHigh, true, 18'300'000}, "MPEG2HD18.3CBR_1280_720_MP@HL", "50p"},
      {{k2997, 1280, 720, kMainAtHigh1440, true, 18'300'000},
       "MPEG2HD18.3CBR_1280_720_MP@H-14",
       "29.97p"},
  };
  for (const auto& [video, codec, fps] : cases) {
    CMP4SampleDescriptionAtom description;
    Describe(description, video);
    CMP4XMLAtom box;
    box.BuildVideoFormat(description);
    EXPECT_THAT(Document(box), HasSubstr("videoCodec=\"" + codec + "\" formatFps=\"" + fps + "\""));
  }
}

// The digits are frames, seconds, minutes and hours. Above 30 frames a second, frames are normally
// counted in pairs with a flag for the second of a pair: at 50, frame 103 is 2 seconds, pair 1 and
// the flag 0x80 in the hours. At 60 the flag sits in the seconds, so frame 61 gives 81. Hours wrap
// after 24.
TEST(NonRealTimeXml, WritesTimecodesWithTheirFlags) {
  const struct {
    Rate rate;
    bool is_drop_frame, counts_every_frame;
    uint32_t frame;
    std::string digits;
  } cases[] = {
      {k25, false, false, 90000, "00000001"},
      {k25, false, false, 25 * 86400 + 24, "24000000"},
      {k23976, false, false, 24 * 61 + 1, "01010100"},
      {k50, false, false, 103, "01020080"},
      {k50, false, true, 148, "48020000"},
      {k60, false, false, 61, "00810000"},
      {k5994, true, false, 3601, "42800100"},
  };
  for (const auto& [rate, is_drop_frame, counts_every_frame, frame, digits] : cases) {
    CMP4SampleDescriptionAtom description;
    Describe(description, {rate});
    CMP4XMLAtom box;
    box.SetDropFrame(is_drop_frame);
    box.SetCountsEveryFrame(counts_every_frame);
    box.SetStartFrame(frame);
    box.BuildLtcChangeTable(description);
    EXPECT_THAT(Document(box), HasSubstr(digits + "\" status=\"increment\""));
  }
}

// Walks through the timecode numbers of 62 minutes and passes over those that drop-frame skips,
// the first two of each minute not divisible by ten. The count advances without gaps: count 1799
// is number 1799, and count 1800 is number 1802. The range crosses a full hour.
TEST(NonRealTimeXml, DropFrameTimecodeAgreesWithCounting) {
  const CMP4XMLAtom box;
  uint32_t count = 0;
  for (uint32_t number = 0; number < 62 * 1800; ++number) {
    const uint32_t minute = number / 1800;
    if (minute % 10 != 0 && number % 1800 < 2) continue;
    const CMP4XMLAtom::Timecode expected{true, minute / 60, minute % 60, number / 30 % 60,
                                         number % 30};
    ASSERT_EQ(box.FramesToDropFrameTimecode(count++), expected) << number;
  }
}

// An empty description yields no element at all, and a missing one a timecode of 0. A description
// without audio, in contrast, still yields an AudioFormat element with zero channels.
TEST(NonRealTimeXml, LeavesOutWhatItCannotDescribe) {
  const CMP4SampleDescriptionAtom empty;
  CMP4XMLAtom box;
  box.BuildVideoFormat(empty);
  box.BuildAudioFormat(empty);
  box.BuildLtcChangeTable(empty);
  EXPECT_THAT(Document(box), Not(ContainsRegex("Format|Ltc")));
  EXPECT_EQ(box.FramesToTimecode(nullptr, 100), 0u);

  CMP4SampleDescriptionAtom video;
  Describe(video, {});
  box.BuildAudioFormat(video);
  EXPECT_THAT(Document(box), HasSubstr("numOfChannel=\"0\">\r\n\t</AudioFormat>"));
}

}  // namespace
