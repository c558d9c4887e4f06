/*
 * Checks how DV frames are recognised and described, with both encoder output and hand-made
 * frames. Frame lays the least set of header bytes into 120000 zeros, and With overwrites bytes in
 * a copy, so a test can add a pack or spoil a value at a known offset. Packs are five bytes long,
 * an identifier and four data bytes, and the tests place them at fixed offsets. DVInfo is parsed
 * from the frame, while timecode and audio can also be read from a prefix too short for a full
 * parse.
 */
#include "spl/dv/frame_info.h"

#include "support/header_testing.h"
#include "support/media.h"

namespace SPL_DV {
namespace {

Bytes With(Bytes frame, size_t offset, const Bytes& bytes) {
  // The bytes must fit between offset and the end of the frame, since the copy does not extend it.
  std::ranges::copy(bytes, frame.begin() + offset);
  return frame;
}

// A 60 Hz frame with 32 kHz audio.
Bytes Frame(uint8_t signal_type = 0) {
  // The video pack takes offsets 448 to 452, with the signal type at 451. The 61 at 453 is the
  // identifier of the pack behind it.
  const Bytes video = Join(Hex("60 00 00"), U8(signal_type), Hex("00 61"));
  return With(With(With(Zeros(120000), 0, Hex("1f 07 00")), 448, video), 483,
              Hex("50 00 00 00 10"));
}

Bytes RatePack(uint8_t flags, uint8_t code, uint8_t phase) {
  // The last byte is a checksum over the three values before it. For 0x40, 0x24 and 3 the sum is
  // 0x67, and 0x67 ^ 0x55 gives 0x32.
  return {0x64, flags, code, phase, static_cast<uint8_t>((flags + code + phase) ^ 0x55)};
}

TEST(Dv, DescribesEncodedFrames) {
  const struct {
    std::string size, rate, options;
    Format format;
    uint32_t width, height, aspect_width, rate_numerator;
    ScanMode scan_mode;
  } cases[] = {
      {"720x576", "25", "yuv420p -aspect 16:9", Format::kIec61834, 720, 576, 16, 25,
       ScanMode::kInterlaced},
      {"720x480", "30000/1001", "yuv411p -aspect 4:3", Format::kSmpte314M25, 720, 480, 4, 30000,
       ScanMode::kInterlaced},
      {"720x576", "25", "yuv422p -aspect 16:9", Format::kSmpte314M50, 720, 576, 16, 25,
       ScanMode::kInterlaced},
      {"960x720", "60000/1001", "yuv422p", Format::kSmpte370M720, 1280, 720, 16, 60000,
       ScanMode::kProgressive},
      {"1440x1080", "25", "yuv422p", Format::kSmpte370M1080, 1920, 1080, 16, 25,
       ScanMode::kInterlacedHighDefinition},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.size + " " + test.options);
    const Bytes frame = LoadFile(
        MakeMedia("frame.dv", TestVideo(test.size, test.rate) +
                                  "-frames:v 1 -c:v dvvideo -f rawvideo -pix_fmt " + test.options));
    const auto info = ParsedAs<DVInfo>(frame);
    EXPECT_EQ(std::tie(info.format, info.width, info.height, info.aspect_width, info.scan_mode),
              std::tie(test.format, test.width, test.height, test.aspect_width, test.scan_mode));
    EXPECT_EQ(info.recorded_rate.numerator, test.rate_numerator);
    // The encoder wrote a single frame, so the file size is the frame size.
    EXPECT_EQ(info.frame_size, frame.size());
  }
}

TEST(Dv, NeedsAWholeFrame) {
  // The identifier 13 at offset 206 opens a timecode pack that ends at 211. The audio pack from
  // Frame starts at 483 and ends at 488. These ends are the sizes at which the reads below begin
  // to succeed.
  const Bytes frame = With(Frame(), 206, Hex("13"));
  EXPECT_TRUE(ParsedAs<DVInfo>(First(frame, 119999)).IsTruncated());
  for (size_t size = 0; size < 500; ++size) {
    const Bytes prefix = First(frame, size);
    auto info = ParsedAs<DVInfo>(prefix);
    EXPECT_TRUE(info.IsTruncated());
    EXPECT_EQ(info.ReadTimecode(prefix), size >= 211);
    EXPECT_EQ(DVInfo::GetAudioPack(prefix, 0x50).has_value(), size >= 488);
    EXPECT_EQ(DVInfo::GetAudioSamplingRate(prefix).value_or(0), size >= 488 ? 32000u : 0u);
  }
}

TEST(Dv, RejectsInconsistentHeaders) {
  // Each entry changes one byte of a frame that otherwise parses: the leading header bytes, the
  // identifiers of the two video packs, or the signal type at 451.
  const std::pair<size_t, const char*> changes[] = {{1, "17"},   {3, "80"},   {6, "80"},
                                                    {448, "ff"}, {453, "ff"}, {451, "10"}};
  for (const auto& [offset, digits] : changes) {
    EXPECT_TRUE(IsRejected(ParsedAs<DVInfo>(With(Frame(), offset, Hex(digits))))) << offset;
  }
  EXPECT_TRUE(IsRejected(ParsedAs<DVInfo>(With(Frame(1), 4, Hex("01 01 01 01")))));
}

TEST(Dv, CountsTimecodeFrames) {
  const auto count = [](const char* pack) {
    return ParsedAs<DVInfo>(With(Frame(), 174, Hex(pack))).timecode.value().frame_count;
  };
  // Both packs say 23:59:59 and frame 5, which is 86399 * 30 + 5 = 2591975. Bit 0x40 of the first
  // data byte marks drop-frame counting, which skips two numbers in each minute except every
  // tenth: 1296 * 2 = 2592 fewer, so 2589383.
  EXPECT_EQ(count("13 c5 59 59 23"), 2589383u);
  EXPECT_EQ(count("13 85 59 59 23"), 2591975u);
  EXPECT_FALSE(ParsedAs<DVInfo>(Frame()).timecode);
}

TEST(Dv, RefinesTheRateFromItsPack) {
  const struct {
    uint8_t signal_type;
    Bytes pack;
    uint32_t system, recorded, denominator, pulldown;
    bool audio;
  } cases[] = {
      {0x00, RatePack(0x40, 0x24, 3), 30000, 24000, 1001, 2, true},
      {0x00, RatePack(0x00, 0x60, 0), 30000, 30000, 1001, 0, true},
      {0x00, RatePack(0x10, 0x30, 0), 30, 30, 1, 0, false},
      {0x00, Hex("64 40 24 03 00"), 30000, 30000, 1001, 0, true},  // A wrong checksum.
      {0x18, RatePack(0x00, 0x30, 0), 60000, 30000, 1001, 3, true},
      {0x18, RatePack(0x00, 0x24, 15), 24000, 24000, 1001, 0, false},
  };
  for (const auto& test : cases) {
    const auto info = ParsedAs<DVInfo>(With(Frame(test.signal_type), 468, test.pack));
    EXPECT_EQ(std::tie(info.system_rate.numerator, info.recorded_rate.numerator,
                       info.rate_denominator, info.pulldown_mode, info.audio_present),
              std::tie(test.system, test.recorded, test.denominator, test.pulldown, test.audio));
  }
  // Without the pack a frame of this signal type counts as interlaced.
  EXPECT_EQ(ParsedAs<DVInfo>(With(Frame(), 468, RatePack(0x80, 0x30, 0))).scan_mode,
            ScanMode::kProgressive);
}

}  // namespace
}  // namespace SPL_DV
