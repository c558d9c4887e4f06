/*
 * Feeds hand-made stsd boxes to the parser and checks the records, configurations and errors that
 * come out. Work runs in two steps: ReadBox takes in the body, and ParseEntries then interprets
 * the entries for a given track kind. The fixture keeps one description and reads a new box into
 * it for each Parse, so a test with several cases also shows that nothing of the last box remains.
 * Positions count from 1, and entries and configurations are counted separately.
 */
#include "boxes/entries/sample_description.h"

#include <bit>

#include "support/box_testing.h"
#include "support/sample_entries.h"

namespace {

// Baseline profile, 320 x 240, with pixels of 12:11.
Bytes AvcRecord(uint8_t level = 30) {
  Bits bits;
  // Width and height are stored in macroblocks less one: (19 + 1) * 16 = 320 and (14 + 1) * 16 =
  // 240.
  bits.U(8, 0x67).U(8, 66).U(8, 0).U(8, level).Ue(0).Ue(0).Ue(2).Ue(1).Flag(false).Ue(19).Ue(14);
  // Aspect code 2 means 12:11. The eight zero bits after it switch off the remaining optional
  // parts of the VUI, and the last flag is the stop bit that ends the parameter set.
  bits.Flag(true).Flag(true).Flag(false).Flag(true).Flag(true).U(8, 2).U(8, 0).Flag(true);
  const Bytes sps = bits.Done();
  return Join(Hex("01 42 00"), U8(level), Hex("ff e1"), U16(sps.size()), sps,
              Hex("01 0004 68ce3880"));
}

Bytes AvcC(uint8_t level = 30) { return Box("avcC", AvcRecord(level)); }

Bytes Esds(uint8_t object_type, const Bytes& info) {
  // The lengths are nested. Thirteen fixed bytes and the 2-byte head of the info make 15; adding 3
  // bytes of ES fields, the 2-byte head of the decoder configuration and the 3 closing bytes makes
  // 23. They are written as single bytes below 128, so info may have at most 104 bytes.
  return Box("esds", FullHeader(0), U8(3), U8(23 + info.size()), Zeros(3), U8(4),
             U8(15 + info.size()), U8(object_type), U8(0x15), U24(1536), U32s(160000, 128000),
             U8(5), U8(info.size()), info, Hex("06 01 02"));
}

class SampleDescriptionTest : public testing::Test {
 protected:
  template <class... Entry>
  Status Parse(FourCC kind, const Entry&... entries) {
    // Reading has to succeed even for broken entries, since these are only looked at by
    // ParseEntries, whose status is the one returned.
    EXPECT_EQ(ReadBox(stsd_, SampleDescription(entries...)), Status::kOk);
    return stsd_.ParseEntries(kind);
  }
  SampleEntryRecord ParseOne(FourCC kind, const Bytes& entry) {
    EXPECT_EQ(Parse(kind, entry), Status::kOk);
    return Entry(1);
  }
  SampleEntryRecord Entry(uint32_t position) const {
    const SampleEntryRecord* entry = stsd_.GetEntry(position);
    EXPECT_NE(entry, nullptr);
    // A missing entry is reported above, and the default record lets the test go on without a null
    // dereference.
    return entry ? *entry : SampleEntryRecord();
  }
  std::pair<int, int> Aspect(uint32_t position) const {
    return {Entry(position).pixel_aspect_horizontal, Entry(position).pixel_aspect_vertical};
  }

  CMP4SampleDescriptionAtom stsd_;
};

TEST_F(SampleDescriptionTest, CountsDroppedEntriesAndTheirConfigurations) {
  const Bytes encv = VisualEntry("encv", 320, 240, AvcC(31));
  // Without special settings the encv entry is dropped, so the avc1 entry of level 30 moves up to
  // position 1, although the entry count stays 2.
  ASSERT_EQ(Parse("vide"_4cc, encv, VisualEntry("avc1", 320, 240, AvcC(30))), Status::kOk);
  EXPECT_EQ(stsd_.GetEntryCount(), 2U);
  EXPECT_EQ(Entry(1).level, 30);
  EXPECT_EQ(Entry(1).length_size_minus_one, 3);
  EXPECT_EQ(stsd_.GetEntry(0), nullptr);
  EXPECT_EQ(stsd_.GetEntry(2), nullptr);
  // Configurations keep the numbering of the box, dropped entries included: number 1 belongs to
  // encv with level 31, while GetEntry(1) is the avc1 entry.
  EXPECT_EQ(Copy(stsd_.GetConfigurationRecord(1)), AvcRecord(31));
  EXPECT_EQ(Copy(stsd_.GetConfigurationRecord(2)), AvcRecord(30));
  for (const uint32_t index : {0, 3}) {
    EXPECT_TRUE(stsd_.GetConfigurationRecord(index).empty());
    EXPECT_TRUE(stsd_.GetDecoderSpecificInfo(index).empty());
  }

  // With this setting encv is kept, and its format is reported as avc1.
  const ScopedSettings settings({.start_code_form = true});
  EXPECT_EQ(ParseOne("vide"_4cc, encv).format, "avc1"_4cc);
}

TEST_F(SampleDescriptionTest, RetainsWideBandAmrButNoLosslessDtsInDeceFiles) {
  const ScopedSettings settings({.profile_number = 11});
  ASSERT_EQ(Parse("soun"_4cc, SoundEntry("dtsl", 0, 2, 48000),
                  SoundEntry("sawb", 0, 1, 16000, Box("damr", Zeros(9)))),
            Status::kOk);
  // The dtsl entry is dropped under this profile, which makes the second entry number 1.
  EXPECT_EQ(Entry(1).format, "sawb"_4cc);
  EXPECT_EQ(stsd_.GetAverageBitrate(), 8000U);
  EXPECT_TRUE(stsd_.GetDecoderSpecificInfo(1).empty());
}

TEST_F(SampleDescriptionTest, TakesThePixelAspectFromTheEntrysOwnBox) {
  const auto avc1 = [](const auto&... children) {
    return VisualEntry("avc1", 320, 240, children...);
  };
  // Entry 2 has no pasp and must show the 12:11 of its parameter set, not the 4:3 of entry 1.
  // Entry 3 has the box ahead of avcC and stays unreduced at 8:6. A zero spacing in entry 4 is
  // ignored. The values of entry 5 exceed 16 bits and are scaled down to 2:1.
  ASSERT_EQ(Parse("vide"_4cc, avc1(AvcC(), Box("pasp", U32s(4, 3))), avc1(AvcC()),
                  avc1(LargeBox("pasp", U32s(8, 6)), AvcC()), avc1(AvcC(), Box("pasp", U32s(4, 0))),
                  avc1(AvcC(), Box("pasp", U32s(0x20000, 0x10000)))),
            Status::kOk);
  EXPECT_EQ(Aspect(1), std::pair(4, 3));
  EXPECT_EQ(Aspect(2), std::pair(12, 11));
  EXPECT_EQ(Aspect(3), std::pair(8, 6));
  EXPECT_EQ(Aspect(4), std::pair(12, 11));
  EXPECT_EQ(Aspect(5), std::pair(2, 1));
}

TEST_F(SampleDescriptionTest, KeepsItsOwnSizeUnlessTheConfigurationCoversIt) {
  // The configuration says 320 x 240. It covers 160 x 120 and replaces it, but 640 x 120 stays
  // because the configuration is higher yet not as wide. The last two rows have no avcC, so their
  // display rectangle stays empty.
  const std::tuple<Bytes, int, SPL::Rectangle> cases[] = {
      {VisualEntry("avc1", 160, 120, AvcC()), 320, {0, 0, 320, 240}},
      {VisualEntry("avc1", 640, 120, AvcC()), 640, {0, 0, 640, 120}},
      {VisualEntry("mp4v", 640, 480, Esds(0x6E, {})), 640, {}},
      {VisualEntry("avc1", 640, 480, Esds(0x21, {})), 640, {}},
  };
  for (const auto& [bytes, width, rectangle] : cases) {
    const SampleEntryRecord entry = ParseOne("vide"_4cc, bytes);
    EXPECT_EQ(entry.width, width);
    EXPECT_EQ(entry.display_rectangle, rectangle);
  }
}

TEST_F(SampleDescriptionTest, GivesEachHevcEntryItsOwnParameterSets) {
  // The record holds one array with a single picture parameter set of 3 bytes. Its last byte
  // differs between the entries, so a mix-up would show.
  const auto hvc1 = [](uint8_t pps_byte) {
    return VisualEntry("hvc1", 320, 240,
                       Box("hvcC", U8(1), Zeros(20), Hex("03 01 22 0001 0003 4401"), U8(pps_byte)));
  };
  ASSERT_EQ(Parse("vide"_4cc, hvc1(0xC1), hvc1(0xC2)), Status::kOk);
  // The 16-bit length in front of the parameter set is replaced by a four-byte start code.
  EXPECT_EQ(Copy(stsd_.GetDecoderSpecificInfo(1)), Hex("00000001 4401c1"));
  EXPECT_EQ(Copy(stsd_.GetDecoderSpecificInfo(2)), Hex("00000001 4401c2"));
  EXPECT_TRUE(stsd_.GetConfigurationRecord(1).empty());
}

TEST_F(SampleDescriptionTest, FindsTheSoundFormat) {
  // Holds six channels of 24 bits, so a frame is 6 * 3 = 18 bytes, and the rate is stored as a
  // double.
  const Bytes version2 =
      Join(U32(72), U64(std::bit_cast<uint64_t>(96000.0)), U32s(6, 0x7F000000, 24, 12, 18, 1));
  // In the first row 3 bytes for each sample give 24 bits; without channels, or for in24, the size
  // is 16. Version 2 fields override the 3 channels and the rate of 1. The descriptor stands for
  // 44100 Hz and two channels: it raises 22050 to 44100 but leaves 48000 alone, and in a version 2
  // entry it changes only the rate.
  const std::tuple<Bytes, int, int, float> cases[] = {
      {SoundEntry("twos", 1, 2, 44100, U32s(1, 3, 6, 2)), 2, 24, 44100},
      {SoundEntry("twos", 1, 0, 44100, U32s(1, 3, 6, 2)), 0, 16, 44100},
      {SoundEntry("in24", 1, 2, 44100, U32s(1, 3, 6, 2)), 2, 16, 44100},
      {SoundEntry("lpcm", 2, 3, 1, version2), 6, 24, 96000},
      {SoundEntry("in24", 2, 3, 1, version2, Box("wave", Box("enda", U16(1)))), 6, 24, 96000},
      {SoundEntry("mp4a", 2, 3, 1, version2, Box("wave", Esds(0x40, Hex("1210")))), 6, 24, 44100},
      {SoundEntry("mp4a", 0, 1, 22050, Esds(0x40, Hex("1210"))), 2, 16, 44100},
      {SoundEntry("mp4a", 0, 1, 48000, Esds(0x40, Hex("1210"))), 2, 16, 48000},
  };
  for (const auto& [bytes, channel_count, sample_size, rate] : cases) {
    const SampleEntryRecord entry = ParseOne("soun"_4cc, bytes);
    EXPECT_EQ(std::tuple(entry.channel_count, entry.sample_size, entry.rate),
              std::tuple(channel_count, sample_size, rate));
  }
}

TEST_F(SampleDescriptionTest, TakesTheDescriptorAndTheByteOrderFromAWave) {
  const Bytes wave = Box("wave", Box("frma", Text("mp4a")), Box("enda", U16(1)),
                         Esds(0x40, Hex("1210")), U32s(8, 0));
  const SampleEntryRecord entry = ParseOne("soun"_4cc, SoundEntry("mp4a", 0, 2, 44100, wave));
  EXPECT_TRUE(entry.is_little_endian);
  EXPECT_EQ(entry.object_type_indication, 0x40);
  EXPECT_EQ(Copy(stsd_.GetDecoderSpecificInfo(1)), Hex("1210"));
  // The descriptor lists the maximum, 160000, ahead of the average, 128000.
  EXPECT_EQ(stsd_.GetAverageBitrate(), 128000U);
}

TEST_F(SampleDescriptionTest, EndsTheChildrenQuietlyAndFindsTheNextEntry) {
  const Bytes dac3 = Box("dac3", Hex("10 3d 40"));
  // Each of these stops the search for children: a terminator, a size smaller than a header, a box
  // reaching beyond the entry, and a wave whose own child does not fit.
  const Bytes endings[] = {
      U32s(8, 0),
      Join(U32(4), Text("tiny")),
      Join(U32(30), Text("dac3")),
      Box("wave", U32(100), Text("frma")),
  };
  for (const Bytes& ending : endings) {
    ASSERT_EQ(Parse("soun"_4cc, SoundEntry("ac-3", 0, 2, 48000, ending, dac3),
                    SoundEntry("ac-3", 0, 2, 32000, Box("btrt", Zeros(12)), dac3)),
              Status::kOk);
    EXPECT_EQ(Entry(2).rate, 32000);
    // The dac3 behind the ending is not reached, so only the second entry adds a configuration.
    // That entry is found by the size of the first, not by where its children stopped.
    EXPECT_EQ(stsd_.GetConfigurationCount(), 1U);
    EXPECT_EQ(stsd_.GetRate(), 48000U);
  }
}

TEST_F(SampleDescriptionTest, ReadsEntriesBehindTimecodeAndSubtitleEntries) {
  const Bytes tmcd =
      SampleEntry("tmcd", U32s(0, 1, 30000, 1001), U8(30), U8(0), Box("name", U32(0)));
  ASSERT_EQ(Parse("tmcd"_4cc, tmcd, tmcd), Status::kOk);
  // The second entry is checked because it can only be right if the first was stepped over by its
  // full size, including the name box.
  const SampleEntryRecord entry = Entry(2);
  EXPECT_EQ(std::tuple(entry.timecode_flags, entry.time_scale, entry.frame_duration),
            std::tuple(1U, 30000U, 1001U));
  EXPECT_EQ(entry.number_of_frames, 30);

  // Two terminators are enough here: the namespace and the schema location are ended, and the
  // third string may be absent.
  const Bytes stpp = SampleEntry("stpp", Text("urn:a"), Zeros(2));
  ASSERT_EQ(Parse("subt"_4cc, stpp, stpp), Status::kOk);
  EXPECT_EQ(Entry(2).format, "stpp"_4cc);
}

TEST_F(SampleDescriptionTest, RefusesBrokenEntries) {
  const Bytes twos = SoundEntry("twos", 0, 2, 48000);
  // Replaces the size of a correct 36-byte entry: 35 is too small for the fixed fields, and 37
  // claims one byte more than there is.
  const auto sized = [&](uint32_t size) { return Join(U32(size), ByteView(twos).subspan(4)); };
  const std::tuple<FourCC, Bytes, Status> cases[] = {
      {"odsm"_4cc, twos, Status::kNotSupported},
      {"soun"_4cc, SoundEntry("twos", 3, 2, 48000), Status::kNotSupported},
      {"soun"_4cc, sized(35), Status::kMalformed},
      {"soun"_4cc, sized(37), Status::kMalformed},
      {"vide"_4cc, twos, Status::kMalformed},
      {"soun"_4cc, {}, Status::kMalformed},
      {"subt"_4cc, SampleEntry("stpp", Text("urn:a")), Status::kMalformed},
      {"soun"_4cc, SoundEntry("ac-3", 0, 2, 48000, Box("dac3", U16(0))), Status::kMalformed},
      {"vide"_4cc, VisualEntry("avc1", 1, 1, Box("pasp", U32(1))), Status::kReadPastBox},
  };
  for (const auto& [kind, entry, status] : cases) EXPECT_EQ(Parse(kind, entry), status);

  // A size of 0 in the second entry fails the parse, but the first entry remains available.
  EXPECT_EQ(Parse("soun"_4cc, twos, sized(0)), Status::kMalformed);
  EXPECT_NE(stsd_.GetEntry(1), nullptr);
  // An unsupported kind is refused only when there is an entry to parse; an empty list passes.
  EXPECT_EQ(Parse("odsm"_4cc), Status::kOk);
}

TEST_F(SampleDescriptionTest, KeepsNoBodyThatTheDataCannotDeliver) {
  // The box claims almost 4 GiB but only 16 bytes exist. After the failed read there is no body,
  // so parsing reports kMissing.
  EXPECT_EQ(ReadBox(stsd_, Join(U32(0xFFFFFFF0), Text("stsd"), U32s(0, 1))), Status::kEndOfData);
  EXPECT_EQ(stsd_.ParseEntries("vide"_4cc), Status::kMissing);
}

TEST_F(SampleDescriptionTest, ParsesOnceAndIsWrittenBackAsItCame) {
  const Bytes entry = VisualEntry("avc1", 320, 240, AvcC(), Box("btrt", Zeros(12)));
  ASSERT_EQ(Parse("vide"_4cc, entry), Status::kOk);
  // Once parsed for video, the entries cannot be parsed as sound. Asking for video again succeeds
  // and adds no second copy.
  EXPECT_EQ(stsd_.ParseEntries("soun"_4cc), Status::kNotSupported);
  EXPECT_EQ(stsd_.ParseEntries("vide"_4cc), Status::kOk);
  EXPECT_EQ(stsd_.GetEntry(2), nullptr);
  EXPECT_EQ(WriteBox(stsd_), SampleDescription(entry));
}

}  // namespace
