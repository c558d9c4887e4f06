/*
 * Checks AC-3 and E-AC-3 header parsing and the descriptor that groups frames into programs. Small
 * builders make frames of 128 bytes, independent or dependent, which the tests join into streams,
 * some with the bytes of each pair swapped. AC3Hdr looks at one frame; AC3StreamDescriptor.Detect
 * looks at a run of them and sets the state that the getters and SelectProgram use afterwards. The
 * first test does the same with encoded streams.
 */
#include "spl/ac3/stream_descriptor.h"
#include "support/header_testing.h"
#include "support/media.h"

namespace SPL_AC3 {
namespace {

constexpr size_t kFrameSize = 128;

Bytes Padded(Bytes header) {
  header.resize(kFrameSize);
  return header;
}

Bytes Swapped(Bytes bytes) {
  // Swaps in 16-bit words; an odd last byte stays where it is.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

// Up to compre, without LFE.
Bits Eac3(int strmtyp, int id, int acmod, int rate_and_blocks = 0b0011) {
  // The size field holds 16-bit words less one, here 63. The default 0b0011 is 48 kHz with six
  // blocks, and stream type 1 marks a dependent substream.
  Bits bits = Bits().U(16, 0x0B77).U(2, strmtyp).U(3, id).U(11, kFrameSize / 2 - 1);
  return bits.U(4, rate_and_blocks).U(3, acmod).U(1, 0).U(5, 16).U(6, 0);
}

Bytes Independent(int id) { return Padded(Eac3(0, id, 7).Done()); }
Bytes Dependent(int id, int chanmap) {
  return Padded(Eac3(1, id, 2).U(1, 1).U(16, chanmap).Done());
}
// Rate code 0 at 48 kHz makes this frame exactly 128 bytes long, so it lines up with the others.
// It is stereo.
Bytes Ac3() { return Padded(Hex("0b 77 00 00 00 40 40")); }

TEST(Ac3, DescribesEncodedStreams) {
  const struct {
    std::string codec;
    uint32_t sample_rate, bit_rate;
    int channels;
  } cases[] = {{"ac3", 48000, 448000, 6},
               {"ac3", 32000, 96000, 1},
               {"ac3", 44100, 192000, 2},
               {"eac3", 48000, 256000, 6}};
  for (const auto& test : cases) {
    const std::string options =
        "-ac " + std::to_string(test.channels) + " -b:a " + std::to_string(test.bit_rate);
    SCOPED_TRACE(test.codec + " " + options);
    const Bytes stream =
        LoadFile(MakeMedia("noise." + test.codec, TestAudio(test.sample_rate, 0.4) + options));
    for (const Bytes& bytes : {stream, Swapped(stream)}) {
      ExpectTruncatedUntilValid<AC3Hdr>(bytes);
      AC3StreamDescriptor descriptor;
      ASSERT_TRUE(descriptor.Detect(bytes, true));
      EXPECT_EQ(descriptor.GetHeader().IsEAC3(), test.codec == "eac3");
      EXPECT_EQ(descriptor.GetHeader().sample_rate, test.sample_rate);
      // Whole frames do not hit each nominal rate: 192,000 at 44.1 kHz comes out as 191,559.
      EXPECT_NEAR(descriptor.GetHeader().bit_rate, test.bit_rate, 500);
      EXPECT_EQ(descriptor.GetChannelCount(), test.channels);
      EXPECT_EQ(descriptor.GetConfig().size(), 20u);
    }
  }
}

// A frame of 834 bytes holds 1536 samples at 44,100 Hz: 834 * 8 * 44,100 / 1536 = 191,559 bit/s,
// and 1536 / 44,100 s is 348,299 units. In the E-AC-3 cases, 0b1101 selects 22,050 Hz, which
// doubles the duration, and 0b0000 a single block of 256 samples, or 53,333 units.
TEST(Ac3, DerivesSizeRateAndDuration) {
  const struct {
    Bytes bytes;
    uint16_t size;
    uint32_t bit_rate;
    uint64_t duration;
  } cases[] = {
      {Hex("0b 77 00 00 10 40 43 00 00"), 512, 128000, 320000},
      {Hex("0b 77 00 00 54 40 43 00 00"), 834, 191559, 348299},
      {Hex("0b 77 00 00 65 40 43 00 00"), 2788, 640368, 348299},
      {Eac3(0, 0, 2, 0b1101).U(2, 0).Done(), 128, 14700, 696598},
      {Eac3(0, 0, 2, 0b0000).U(2, 0).Done(), 128, 192000, 53333},
  };
  for (const auto& test : cases) {
    const auto header = ParsedAs<AC3Hdr>(test.bytes);
    EXPECT_EQ(std::tie(header.frame_size, header.bit_rate, header.frame_duration_100ns),
              std::tie(test.size, test.bit_rate, test.duration));
  }
}

TEST(Ac3, Bsid9And10CodeAtHalfAndAQuarterOfTheRate) {
  // Byte 4 holds fscod and frmsizecod 16 (128 kbit/s at the fscod rate), byte 5 bsid and bsmod.
  const struct {
    const char* bytes;
    uint32_t sample_rate;
    uint64_t duration;
    uint16_t size;
    uint32_t bit_rate;
  } cases[] = {
      {"0b 77 00 00 10 40 43 00 00", 48000, 320000, 512, 128000},
      {"0b 77 00 00 10 48 43 00 00", 24000, 640000, 512, 64000},
      {"0b 77 00 00 10 50 43 00 00", 12000, 1280000, 512, 32000},
      {"0b 77 00 00 50 40 43 00 00", 44100, 348299, 556, 127706},
      {"0b 77 00 00 50 48 43 00 00", 22050, 696598, 556, 63853},
      {"0b 77 00 00 50 50 43 00 00", 11025, 1393197, 556, 31926},
      {"0b 77 00 00 10 30 43 00 00", 48000, 320000, 512, 128000},  // bsid 6
  };
  for (const auto& test : cases) {
    for (const Bytes& bytes : {Hex(test.bytes), Swapped(Hex(test.bytes))}) {
      const auto header = ParsedAs<AC3Hdr>(bytes);
      EXPECT_EQ(std::tie(header.sample_rate, header.frame_duration_100ns, header.frame_size,
                         header.bit_rate),
                std::tie(test.sample_rate, test.duration, test.size, test.bit_rate))
          << test.bytes;
    }
  }
}

TEST(Ac3, RejectsReservedCodes) {
  // In order: a wrong sync word, frame size code 38 where 37 is the last, the reserved rate code,
  // bsid 17, and both E-AC-3 rate codes at 3.
  for (const Bytes& bytes : {Hex("0b 78"), Hex("0b 77 00 00 26 40"), Hex("0b 77 00 00 d0 40"),
                             Hex("0b 77 00 00 10 88"), Eac3(0, 0, 2, 0b1111).Done()}) {
    EXPECT_TRUE(IsRejected(ParsedAs<AC3Hdr>(Padded(bytes)))) << testing::PrintToString(bytes);
  }
}

TEST(Ac3, FindsBsmodBehindTheLongestMixingMetadata) {
  // Each optional field is switched on. Mode 0 has two separate channels, which doubles the gain
  // and panning fields, and six blocks each bring their own mixing data. A single miscounted bit
  // would shift bsmod.
  Bits bits = Eac3(0, 0, 0, 0b1100).U(5, 0).U(9, 0x100).Flag(true);
  // Length code 31 stands for 31 + 2 = 33 bytes of mixing data, the zeros written next.
  bits.U(7, 0x40).U(7, 0x40).U(7, 0x40).U(2, 3).U(5, 31);
  for (int i = 0; i < 33; ++i) bits.U(8, 0);
  bits.U(15, 0x4000).U(15, 0x4000).Flag(true);
  for (int block = 0; block < 6; ++block) bits.U(6, 0x20);
  const Bytes frame = Padded(bits.Flag(true).U(3, 5).Done());
  EXPECT_EQ(ParsedAs<AC3Hdr>(frame).bsmod, 5);
  EXPECT_EQ(ParsedAs<AC3Hdr>(Swapped(frame)).bsmod, 5);
}

TEST(Ac3, GroupsSubstreamsIntoPrograms) {
  const Bytes last = Dependent(1, 0x0002);  // LFE2
  const Bytes period =
      Join(Independent(0), Dependent(0, 0x1A00), Independent(1), Dependent(0, 0x0400), last);
  AC3StreamDescriptor descriptor;
  // The stream begins with the tail of a period. Detection passes over it, because a period starts
  // with an independent substream, and so the first frame is at 128.
  ASSERT_TRUE(descriptor.Detect(Join(last, period, period), true));
  EXPECT_EQ(descriptor.GetFirstFrameOffset(), kFrameSize);
  // Five channels and the rear pair of 0x1A00 give 7; the two surrounds in that map replace
  // existing ones. The location mask covers both programs: bit 1 comes from this one, bits 0 and 8
  // from the next.
  EXPECT_EQ(descriptor.GetChannelCount(), 7);
  EXPECT_EQ(descriptor.GetFrameSize(), 2 * kFrameSize);
  EXPECT_EQ(descriptor.CountDependentSubstreams(), 1u);
  EXPECT_EQ(descriptor.GetChanLoc(), 0b1'0000'0011u);

  ASSERT_TRUE(descriptor.SelectProgram(1));
  // 5 + 2 from 0x0400 + 1 for LFE2.
  EXPECT_EQ(descriptor.GetChannelCount(), 8);
  EXPECT_EQ(descriptor.CountDependentSubstreams(), 2u);
  EXPECT_FALSE(descriptor.SelectProgram(2));

  const Bytes extended = Join(Ac3(), Dependent(0, 0x0200));
  ASSERT_TRUE(descriptor.Detect(Join(extended, extended, extended), true));
  EXPECT_EQ(descriptor.GetCurrentFrameOffset(), 2 * kFrameSize);
  EXPECT_EQ(descriptor.GetChannelCount(), 4);
}

TEST(Ac3, DetectsAcrossGapsAndChangesOnlyWhenAllowed) {
  const Bytes run = Join(Ac3(), Ac3(), Ac3());
  AC3StreamDescriptor descriptor;
  // The run is preceded by a gap of two bytes, or by a frame in the other byte order. With false,
  // detection moves on to the run; with true it fails, and clears the result of the call before.
  for (const Bytes& start : {Join(Ac3(), Zeros(2)), Swapped(Ac3())}) {
    EXPECT_TRUE(descriptor.Detect(Join(start, run), false));
    EXPECT_EQ(descriptor.GetHeader().byte_order, ByteOrder::kBigEndian);
    EXPECT_FALSE(descriptor.Detect(Join(start, run), true));
    EXPECT_FALSE(descriptor.IsDetected());
  }
  for (size_t size = 0; size < run.size(); ++size) {
    // One whole frame is not enough: 8 bytes of the next have to confirm it, so detection starts
    // at 136 bytes.
    EXPECT_EQ(descriptor.Detect(First(run, size), true), size >= kFrameSize + 8) << size;
  }
}

TEST(Ac3, TellsWhereToGoOnWhenItFindsNoFrame) {
  AC3StreamDescriptor descriptor;
  for (const size_t size : {50, 130}) {
    Bytes data = Hex("00 0b 77 00 00 26 40");  // A reserved frame size.
    data.resize(size);
    EXPECT_FALSE(descriptor.Detect(data, false));
    // Both values are the size less 100, but not below 0: 130 gives 30, and 50 gives 0.
    EXPECT_EQ(descriptor.GetCurrentFrameOffset(), size == 130 ? 30u : 0u);
  }
}

}  // namespace
}  // namespace SPL_AC3
