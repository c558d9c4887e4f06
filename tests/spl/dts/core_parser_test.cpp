/*
 * Builds DTS core frame headers bit by bit and checks what the parser reports for them. Frame
 * holds the header values, Make packs them into a zero-filled frame, and Describe runs a fresh
 * parser over the result, with nullopt for a refusal at either step. The refusal cases change a
 * working frame in one respect at a time. The last test takes its input from a real encoder
 * instead and compares the description with the encoder's settings and the probed packet size.
 */
#include "spl/dts/core_parser.h"

#include <gtest/gtest.h>

#include "support/byte_builder.h"
#include "support/media.h"

namespace SPL_DTS {
namespace {

// By default 512 samples of 5.1 channels at 48 kHz, 24 bits and 1536 kbit/s.
struct Frame {
  bool ftype = true, cpf = false, ext_audio = false;
  // The header counts blocks of 32 samples less one, so nblks 15 means 16 * 32 = 512 samples, 31
  // means 1024 and 7 means 256.
  uint32_t nblks = 15, size = 2012, amode = 9, sfreq = 13, rate = 24, lff = 2, pcmr = 6;

  Bytes Make() const {
    Bits bits;
    bits.U(32, 0x7FFE8001).Flag(ftype).U(5, 31).Flag(cpf).U(7, nblks).U(14, size - 1);
    bits.U(6, amode).U(4, sfreq).U(5, rate).U(8, 0).Flag(ext_audio).U(1, 0).U(2, lff).U(1, 0);
    // The optional 16 bits sit in front of pcmr, so a parser that fails to skip them reads the
    // wrong sample depth.
    if (cpf) bits.U(16, 0xFFFF);
    Bytes bytes = bits.U(1, 0).U(4, 7).U(2, 0).U(3, pcmr).Done();
    // The header declares this many bytes, and a frame shorter than declared is refused, so zeros
    // fill the rest.
    bytes.resize(size);
    return bytes;
  }
};

std::optional<DTSDescription> Describe(ByteView frame) {
  DTSCoreParser parser;
  DTSDescription description;
  if (!parser.PushFrame(frame) || !parser.Describe(description)) return std::nullopt;
  return description;
}

TEST(DtsCoreParser, ComputesAnOpenBitRateAndFindsTheBaseRate) {
  // Rate code 29 names no fixed bit rate, so it has to come from the frame: 512 bytes * 8 bits *
  // 22050 Hz / 1024 samples = 88200 bit/s.
  const Frame frame{.cpf = true,
                    .nblks = 31,
                    .size = 512,
                    .amode = 4,
                    .sfreq = 7,
                    .rate = 29,
                    .lff = 0,
                    .pcmr = 0};
  const DTSDescription description = Describe(frame.Make()).value();
  EXPECT_EQ(description.sampling_rate, 22050U);
  EXPECT_EQ(description.base_sampling_rate, 44100U);
  EXPECT_EQ(description.channel_count, 2U);
  EXPECT_EQ(description.fields.avg_bitrate, 88200U);
  EXPECT_EQ(description.fields.frame_duration, 1);
  EXPECT_EQ(description.fields.pcm_sample_depth, 16);
  EXPECT_EQ(description.fields.representation_type, 2);
}

TEST(DtsCoreParser, RefusesWhatItCannotDescribe) {
  // The unchanged frame must pass, or the refusals below would prove nothing about their one
  // change.
  ASSERT_TRUE(Describe(Frame().Make()));
  // The padding case needs its three zeros because a substream starts at a multiple of four bytes:
  // 2013 + 3 = 2016. A size of 16384 still fits the header, which stores 16383, but not a 14-bit
  // CoreSize.
  const std::pair<const char*, Bytes> cases[] = {
      {"nothing", {}},
      {"cut short", First(Frame().Make(), 2011)},
      {"little-endian", Join(Hex("fe7f0180"), Zeros(2008))},
      {"substream alone", Join(Hex("64582025"), Zeros(2008))},
      {"substream behind", Join(Frame().Make(), Hex("64582025"))},
      {"substream behind padding", Join(Frame{.size = 2013}.Make(), Hex("000000 64582025"))},
      {"extension in the core", Frame{.ext_audio = true}.Make()},
      {"termination frame", Frame{.ftype = false}.Make()},
      {"256 samples", Frame{.nblks = 7}.Make()},
      {"too small", Frame{.size = 95}.Make()},
      {"too large for CoreSize", Frame{.size = 16384}.Make()},
      {"dual mono", Frame{.amode = 1}.Make()},
      {"six full channels", Frame{.amode = 10}.Make()},
      {"invalid SFREQ", Frame{.sfreq = 15}.Make()},
      {"invalid LFF", Frame{.lff = 3}.Make()},
      {"invalid PCMR", Frame{.pcmr = 7}.Make()},
  };
  for (const auto& [name, frame] : cases) EXPECT_FALSE(Describe(frame)) << name;
}

TEST(DtsCoreParser, DescribesWhatAnEncoderWasToldToMake) {
  const struct {
    int rate;
    std::string layout;
    uint32_t channel_count;
    // Each bit stands for a speaker or a pair: 0xF is centre, left and right, two surrounds and
    // the low-frequency channel, which makes six channels.
    uint16_t channel_layout;
  } cases[] = {{32000, "mono", 1, 0x1}, {44100, "stereo", 2, 0x2}, {48000, "5.1(side)", 6, 0xF}};
  for (const auto& [rate, layout, channel_count, channel_layout] : cases) {
    const std::string path =
        MakeMedia("core_" + std::to_string(rate) + ".dts",
                  TestAudio(rate, 0.1) + " -af 'aformat=channel_layouts=" + layout +
                      "' -c:a dca -strict -2 -b:a 768k");
    // The whole file goes in as one frame, so further core frames behind the first must not cause
    // a refusal. core_size is then that of the first packet alone.
    const DTSDescription description = Describe(LoadFile(path)).value();
    EXPECT_EQ(description.fields.dts_sampling_frequency, static_cast<uint32_t>(rate));
    EXPECT_EQ(description.fields.avg_bitrate, 768000U);
    EXPECT_EQ(description.fields.channel_layout, channel_layout);
    EXPECT_EQ(description.fields.core_size, ProbePackets(path, "a:0").at(0).size);
    EXPECT_EQ(description.channel_count, channel_count);
  }
}

}  // namespace
}  // namespace SPL_DTS
