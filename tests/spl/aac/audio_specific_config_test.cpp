/*
 * Feeds the AudioSpecificConfig parser configurations written field by field, and checks the rate,
 * channels and SBR and PS flags that it derives. The extensions are signalled in front of the core
 * object type or in a trailing block, and both ways must give the same kind of result. A program
 * config element and refused object types complete the set.
 */
#include "spl/aac/audio_specific_config.h"

#include "support/header_testing.h"

namespace SPL_AAC {
namespace {

// Exactly 16 bits, so that a trailing extension can be appended directly: object type 2, rate
// index 6 for 24 kHz, two channels, three clear flags.
Bits LcStereo24kHz() { return Bits().U(5, 2).U(4, 6).U(4, 2).U(3, 0); }

TEST(AudioSpecificConfig, GivesRateChannelsAndExtensions) {
  // The expected rate is that of the extension where SBR is present: index 6 gives 24,000 Hz for
  // the core, index 3 then 48,000. In "no SBR" the sync word is there but the flag behind it is 0,
  // so 44,100 stays. Index 15 announces a rate written out in 24 bits.
  const struct {
    const char* name;
    Bytes bytes;
    uint32_t rate;
    int channels;
    bool sbr, ps;
  } cases[] = {
      {"PS", Bits().U(5, 29).U(4, 6).U(4, 1).U(4, 3).U(5, 2).U(3, 0).Done(), 48000, 1, true, true},
      {"plain", Hex("11 90"), 48000, 2, false, false},
      {"SBR", Bits().U(5, 5).U(4, 6).U(4, 2).U(4, 3).U(5, 2).U(3, 0).Done(), 48000, 2, true, false},
      {"explicit rate", Bits().U(5, 2).U(4, 15).U(24, 12345).U(4, 6).U(3, 0).Done(), 12345, 6,
       false, false},
      {"no SBR", Hex("12 10 56 e5 00"), 44100, 2, false, false},
      {"trailing SBR", LcStereo24kHz().U(11, 0x2B7).U(5, 5).U(1, 1).U(4, 3).Done(), 48000, 2, true,
       false},
      {"trailing PS",
       LcStereo24kHz().U(11, 0x2B7).U(5, 5).U(1, 1).U(4, 3).U(11, 0x548).U(1, 1).Done(), 48000, 2,
       true, true},
      {"core coder",
       Bits()
           .U(5, 6)
           .U(4, 12)
           .U(4, 1)
           .U(2, 1)
           .U(14, 9)
           .U(1, 1)
           .U(4, 0)
           .U(11, 0x2B7)
           .U(5, 5)
           .U(1, 1)
           .U(4, 8)
           .Done(),
       16000, 1, true, false},
  };
  AACAudioSpecificConfig config;  // Reused, so that a flag left over would show.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ASSERT_TRUE(config.Parse(test.bytes));
    EXPECT_EQ(config.sample_rate, test.rate);
    EXPECT_EQ(config.channels, test.channels);
    EXPECT_EQ(config.sbr_present_flag, test.sbr);
    EXPECT_EQ(config.ps_present_flag, test.ps);
  }
}

TEST(AudioSpecificConfig, CountsTheChannelsOfAProgramConfigElement) {
  // Channel configuration 0 makes the parser count elements instead: a front pair, a single at the
  // back and an LFE give 2 + 1 + 1 = 4. The data and coupling elements add none, but have to be
  // read past.
  Bits bits = Bits().U(5, 2).U(4, 6).U(4, 0).U(3, 0);
  bits.U(4, 0).U(2, 1).U(4, 6).U(4, 1).U(4, 0).U(4, 1).U(2, 1).U(3, 1).U(4, 1);
  bits.U(1, 0).U(1, 0).U(1, 1).U(3, 5);             // A matrix mixdown.
  bits.U(5, 0x10).U(5, 0).U(4, 0).U(4, 0).U(5, 0);  // A pair, a single, LFE, data, coupling.
  // The fields end after 76 bits, so four bits of padding come before the length of the comment.
  // The parser must step over both to find an extension behind them.
  const Bytes bytes = Join(bits.Done(), U8(2), Text("hi"));
  EXPECT_EQ(ExpectTruncatedUntilValid<AACAudioSpecificConfig>(bytes), bytes.size());

  const Bytes sbr = Bits().U(11, 0x2B7).U(5, 5).U(1, 1).U(4, 3).Done();
  const auto config = ParsedAs<AACAudioSpecificConfig>(Join(bytes, sbr));
  EXPECT_EQ(config.channels, 4);
  EXPECT_EQ(config.sample_rate, 48000u);
}

TEST(AudioSpecificConfig, RejectsOtherObjectTypes) {
  for (const int type : {0, 8, 17, 31}) {
    const Bytes bytes = Bits().U(5, type).U(4, 3).U(4, 2).U(3, 0).Done();
    EXPECT_TRUE(IsRejected(ParsedAs<AACAudioSpecificConfig>(bytes))) << type;
  }
}

}  // namespace
}  // namespace SPL_AAC
