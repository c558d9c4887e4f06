/*
 * Checks how the sample table combines its child boxes to locate samples, and how it builds these
 * boxes from added samples. The reading tests compose a box from bytes and walk it or ask for one
 * sample, including damaged and deliberately slow tables. The building tests share a fixture:
 * Start() has to supply a sample description first, then samples are added, and the written boxes
 * are compared byte for byte. Durations are given in ticks of 27 MHz and stored in the media time
 * scale.
 */
#include "boxes/sample_table.h"

#include <gmock/gmock.h>

#include "boxes/entries/es_descriptor.h"
#include "support/box_testing.h"
#include "support/table_boxes.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// One sound entry of 44100 Hz.
template <class... Child>
Bytes Stsd(std::string_view format = "twos", const Child&... children) {
  // The rate is a 16.16 fixed-point number, so 44100 fills the upper half. The building tests get
  // their time scale from it unless they set another.
  return Box("stsd", FullHeader(0), U32(1),
             Box(format, Zeros(6), U16(1), Zeros(8), U16(2), U16(16), Zeros(4), U16(44100), U16(0),
                 children...));
}

// One field of each sample, up to the first that cannot be located.
template <class Field>
std::vector<Field> Walk(const Bytes& box, Field SampleInfo::*field, bool no_chunk_offset = false) {
  CMP4SampleTableAtom table;
  EXPECT_EQ(ReadBox(table, box), Status::kOk);
  std::vector<Field> values;
  // Each call moves the table on by one sample, so a walk needs a fresh table. Any status but kOk
  // ends it, which is why callers check the number of values too.
  for (SampleInfo info; table.GetNextSampleInfo(info, no_chunk_offset) == Status::kOk;) {
    values.push_back(info.*field);
  }
  return values;
}

TEST(SampleTable, CombinesItsTables) {
  // Chunks 1 and 2 hold two samples each and chunk 3 holds one with description 2. Sample 4
  // therefore lies at 200 + 3 = 203, behind sample 3 of size 3.
  const Bytes box =
      Box("stbl", Stts({3, 10, 2, 20}), Stsc({1, 2, 1, 3, 1, 2}), Stsz({1, 2, 3, 4, 5}),
          Box("co64", FullHeader(0), U32(3), U64(100), U64(200), U64(0x100000000)));
  EXPECT_THAT(Walk(box, &SampleInfo::offset), ElementsAre(100, 101, 200, 203, 0x100000000));
  // Without the chunk offset, only the position within the chunk remains.
  EXPECT_THAT(Walk(box, &SampleInfo::offset, true), ElementsAre(0, 1, 0, 3, 0));
  EXPECT_THAT(Walk(box, &SampleInfo::size), ElementsAre(1, 2, 3, 4, 5));
  EXPECT_THAT(Walk(box, &SampleInfo::duration), ElementsAre(10, 10, 10, 20, 20));
  EXPECT_THAT(Walk(box, &SampleInfo::description_index), ElementsAre(1, 1, 1, 1, 2));

  CMP4SampleTableAtom table;
  ASSERT_EQ(ReadBox(table, box), Status::kOk);
  EXPECT_EQ(table.GetChunkInfo(2).offset, 200u);
  EXPECT_EQ(table.GetChunkInfo(2).sample_count, 2u);
}

TEST(SampleTable, FindsTheSyncPoint) {
  const struct {
    const char* what;
    Bytes tables;
    Words sync_offsets;
  } cases[] = {
      {"no table", {}, {101, 102, 103, 104, 105}},
      {"empty table", Stss({}), {101, 102, 103, 104, 105}},
      {"two", Stss({1, 4}), {101, 101, 101, 104, 104}},
      {"none at the start", Stss({3}), {0, 0, 103, 103, 103}},
      {"the nearer wins", Join(Stss({1, 4}), Stps({2})), {101, 102, 102, 104, 104}},
      {"only partial ones", Stps({3}), {101, 102, 103, 103, 103}},
  };
  for (const auto& [what, tables, sync_offsets] : cases) {
    // Without any "stsc" record, the first chunk holds all samples.
    const Bytes box = Box("stbl", Stsc({}), ConstantStsz(1, 5), Stco({101}), tables);
    EXPECT_THAT(Walk(box, &SampleInfo::sync_offset), ElementsAreArray(sync_offsets)) << what;
  }
}

TEST(SampleTable, TellsWhyASampleCannotBeLocated) {
  // Sample 2 fails for a different reason in the later cases: its chunk 2 has no offset, its size
  // is not listed, or the chunks hold no samples.
  const std::pair<Bytes, Status> cases[] = {
      {Stsz({1, 1}), Status::kMissing},
      {Stsc({1, 1, 1}), Status::kMissing},
      {Join(Stsc({1, 1, 1}), Stsz({1, 1}), Stco({8})), Status::kNotFound},
      {Join(Stsc({1, 2, 1}), Stsz({1}), Stco({8})), Status::kInvalidArgument},
      {Join(Stsc({1, 0, 1}), Stsz({1, 1}), Stco({8})), Status::kMalformed},
  };
  for (const auto& [tables, status] : cases) {
    CMP4SampleTableAtom table;
    ASSERT_EQ(ReadBox(table, Box("stbl", tables)), Status::kOk);
    SampleInfo info;
    EXPECT_EQ(table.GetSampleInfo(2, info), status);
  }
}

TEST(SampleTable, SupportsOnlyTablesThatFit) {
  const Bytes chunks = Join(Stsc({1, 100, 1}), Stco({8}));
  const Bytes timed = Join(Stts({100, 1}), chunks);
  const struct {
    const char* what;
    Bytes tables;
    FourCC kind;
    bool is_supported;
  } cases[] = {
      {"sound", Join(Stsd(".mp3"), timed, ConstantStsz(4, 100)), "soun"_4cc, true},
      {"too few sizes", Join(Stsd(".mp3"), timed, ConstantStsz(4, 90)), "soun"_4cc, false},
      {"too few sizes for PCM", Join(Stsd(), timed, ConstantStsz(4, 90)), "soun"_4cc, true},
      {"no sizes", Join(Stsd(), timed), "soun"_4cc, false},
      {"no offsets", Join(Stsd(), Stts({}), Stsc({}), Stsz({})), "soun"_4cc, false},
      {"no entry", Join(Box("stsd", Zeros(8)), timed, ConstantStsz(4, 100)), "soun"_4cc, false},
      {"foreign kind", Join(Stsd(), timed, ConstantStsz(4, 100)), "odsm"_4cc, false},
  };
  for (const auto& [what, tables, kind, is_supported] : cases) {
    CMP4SampleTableAtom table;
    ASSERT_EQ(ReadBox(table, Box("stbl", tables)), Status::kOk) << what;
    // Parsing succeeds even for a kind that is not supported; only the check afterwards tells.
    EXPECT_EQ(table.ParseSampleDescriptions(kind), Status::kOk) << what;
    EXPECT_EQ(table.CheckSupported(), is_supported) << what;
  }
}

TEST(SampleTable, ACountBeyondItsBoxEndsTheSupportButNotTheReading) {
  for (const char* type : {"stts", "ctts", "stsc", "stsz", "stco", "co64", "stss", "stps"}) {
    // In "stsz" the count follows the constant size, which must be 0 for a list to be expected.
    const Bytes count = type == std::string_view("stsz") ? U32s(0, 0xFFFFFFFF) : U32(0xFFFFFFFF);
    const Bytes damaged = Box(type, FullHeader(0), count, Zeros(12));
    CMP4SampleTableAtom table;
    // The damaged box comes first, so the chunk count of 1 proves that reading went on behind it.
    ASSERT_EQ(ReadBox(table, Box("stbl", damaged, Stsd(), Stts({}), Stsc({}), Stco({8}))),
              Status::kOk);
    EXPECT_FALSE(table.IsSupported()) << type;
    EXPECT_EQ(table.GetChunkCount(), 1u) << type;
  }
}

// Each of these takes minutes if a sample costs a pass over a table.
TEST(SampleTable, CraftedTablesAreWalkedInLinearTime) {
  constexpr uint32_t kCount = 300'000;
  Words unsorted, restarting;
  for (uint32_t i = 0; i < kCount; ++i) {
    // Sync samples jump between 1 and high numbers, so a search that relies on sorted entries or
    // starts over would scan the list again and again.
    unsorted.push_back(i % 2 == 0 ? 1 : kCount - i);
    // Each record starts at chunk 1 again, so only the last one covers any chunks. It gives
    // 150,000 samples per chunk, hence the two chunk offsets below.
    restarting.insert(restarting.end(), {1, i % 2 == 0 ? kCount : kCount / 2, 1});
  }
  const Bytes samples = Join(Stsz(Words(kCount, 1)), Stco({8, 8}));
  for (const Bytes& tables :
       {Join(Stsc({1, kCount, 1}), Stss(unsorted), Stps(Words(kCount, 1))), Stsc(restarting)}) {
    EXPECT_EQ(Walk(Box("stbl", samples, tables), &SampleInfo::size).size(), kCount);
  }
}

class SampleTableBuilding : public testing::Test {
 protected:
  // Durations passed to AddSample() count ticks of this length.
  static constexpr int64_t kSecond = 27'000'000;

  // Must run before samples are added: without a description entry AddSample() returns kMissing,
  // as checked here. Parsing comes after the entry has been read.
  void Start(const Bytes& description = Stsd()) {
    ASSERT_EQ(table_.Init(), Status::kOk);
    EXPECT_EQ(table_.AddSample(0, 1, PictureType::kIntra, kSecond), Status::kMissing);
    ASSERT_EQ(ReadBox(*table_.GetSampleDescription(), description), Status::kOk);
    ASSERT_EQ(table_.ParseSampleDescriptions("soun"_4cc), Status::kOk);
  }

  // One sample of a second for each letter; any but I, P and B is of unknown type.
  void AddPictures(std::string_view letters) {
    for (const char letter : letters) {
      // I, P and B map to 1, 2 and 3. For other letters find() returns npos, and adding 1 wraps it
      // to 0, the unknown type.
      const auto type = static_cast<PictureType>(std::string_view("IPB").find(letter) + 1);
      // Each sample starts where the previous one ended, so they adjoin.
      ASSERT_EQ(table_.AddSample(table_.GetSampleCount(), 1, type, kSecond), Status::kOk);
    }
  }

  Bytes Written(FourCC type) {
    CMP4BaseAtom* child = table_.FindChild(type);
    // A table that does not exist looks the same as one that writes nothing.
    return child ? WriteBox(*child) : Bytes();
  }

  CMP4SampleTableAtom table_;
};

TEST_F(SampleTableBuilding, WritesEveryTableAndClearsThem) {
  Start();
  EXPECT_EQ(table_.AddSample(0, 10, PictureType::kIntra, kSecond), Status::kOk);
  EXPECT_EQ(table_.AddSample(10, 20, PictureType::kPredicted, kSecond), Status::kOk);
  // The second sample ends at 30, so this one at 50 opens chunk 2; it ends at 80, so the next at
  // 90 opens chunk 3.
  EXPECT_EQ(table_.AddSample(50, 30, PictureType::kBidirectional, 2 * kSecond), Status::kOk);
  EXPECT_EQ(table_.AddSample(90, 40, PictureType::kIntra, kSecond), Status::kOk);
  // Composition offsets count units of 100 ns, not 27 MHz ticks: 1,000,000 is a tenth of a second,
  // or 4410 at 44100 Hz. Three are set at once and the fourth is appended.
  EXPECT_EQ(table_.SetCompositionOffsets(std::array{0, 1'000'000, 1'000'000}), Status::kOk);
  EXPECT_EQ(table_.AddCompositionOffset(-1'000'000), Status::kOk);
  EXPECT_EQ(table_.FinishTables(true, true), Status::kOk);
  // 0xFFFFFFFE still keeps 32-bit offsets; the call with 0xFFFFFFFF further down switches to
  // "co64".
  EXPECT_EQ(table_.UseLargeChunkOffsets(0xFFFFFFFE), Status::kOk);
  EXPECT_EQ(table_.ShiftChunkOffsets(1000), Status::kOk);
  EXPECT_EQ(WriteBox(table_),
            Box("stbl", Stsd(), Stts({2, 44100, 1, 88200, 1, 44100}), Stsc({1, 2, 1, 2, 1, 1}),
                Stsz({10, 20, 30, 40}), Stco({1000, 1050, 1090}), Stss({1, 4}),
                Box("ctts", FullHeader(1), U32s(3, 1, 0, 2, 4410, 1, -4410))));

  // Clearing removes the samples but keeps the description, so the table can be filled again
  // without Start().
  table_.ClearTables();
  EXPECT_EQ(table_.FinishTables(true, true), Status::kOk);
  EXPECT_EQ(table_.UseLargeChunkOffsets(0xFFFFFFFF), Status::kOk);
  EXPECT_EQ(WriteBox(table_), Box("stbl", Stsd(), Stts({}), Stsc({}), Stsz({}),
                                  Box("co64", Zeros(8)), Box("ctts", FullHeader(1), U32(0))));
}

TEST_F(SampleTableBuilding, RoundedDurationsAddUp) {
  Start();
  // 1024 samples last 626,938.8 ticks.
  for (int i = 0; i < 100; ++i) {
    // Each call loses about 0.8 ticks. Rounding the running total instead of cutting off each
    // duration keeps every sample at 1024, not 1023.
    ASSERT_EQ(table_.AddSample(i, 1, PictureType::kUnknown, 626'938), Status::kOk);
  }
  EXPECT_EQ(Written("stts"_4cc), Stts({100, 1024}));

  table_.ClearTables();
  table_.SetMediaTimeScale(10);
  for (int i = 0; i < 3; ++i) {
    // A third of a second is 3.33 units. The totals 3.33, 6.67 and 10 round to 3, 7 and 10, which
    // gives durations of 3, 4 and 3.
    ASSERT_EQ(table_.AddSample(i, 1, PictureType::kUnknown, kSecond / 3), Status::kOk);
  }
  EXPECT_EQ(Written("stts"_4cc), Stts({1, 3, 1, 4, 1, 3}));
}

TEST_F(SampleTableBuilding, ListsSyncSamplesUnlessAllAre) {
  Start();
  // Unknown pictures create no table. Known ones without an intra picture need an empty table,
  // since leaving it out would declare every sample a sync sample.
  const std::pair<const char*, Bytes> cases[] = {{"??", {}}, {"PIP", Stss({2})}, {"PB", Stss({})}};
  for (const auto& [pictures, expected] : cases) {
    table_.ClearTables();
    AddPictures(pictures);
    EXPECT_EQ(Written("stss"_4cc), expected) << pictures;
  }
  const ScopedSettings settings({.all_sync_profile = true});
  table_.ClearTables();
  AddPictures("IP");
  EXPECT_EQ(Written("stss"_4cc), Bytes());
}

TEST_F(SampleTableBuilding, DependenciesStayWithTheirSamples) {
  const ScopedSettings settings({.dependency_profile = true});
  Start();
  AddPictures("?");
  EXPECT_EQ(Written("sdtp"_4cc), Bytes());
  AddPictures("I?B?");
  // The first known picture creates the box, and the sample added before it gets a 00 so that byte
  // n still belongs to sample n. Later unknown pictures get a 00 as well.
  EXPECT_EQ(Written("sdtp"_4cc), Box("sdtp", FullHeader(0), Hex("00 26 00 1a 00")));
}

TEST_F(SampleTableBuilding, AudioChunksAreCountedInBulk) {
  Start();
  EXPECT_EQ(table_.AddAudioChunk(0, 400, 4), Status::kOk);
  // This chunk adjoins the first but is still stored as a chunk of its own.
  EXPECT_EQ(table_.AddAudioChunk(400, 400, 4), Status::kOk);
  EXPECT_EQ(table_.AddAudioChunk(900, 40, 4), Status::kOk);
  // Three bytes are not a whole sample of four, and a sample size of 0 cannot divide the chunk.
  // Both calls leave the tables unchanged.
  EXPECT_EQ(table_.AddAudioChunk(940, 3, 4), Status::kInvalidArgument);
  EXPECT_EQ(table_.AddAudioChunk(940, 4, 0), Status::kInvalidArgument);
  EXPECT_EQ(table_.FinishTables(false, false), Status::kOk);
  // The chunks hold 400 / 4, 400 / 4 and 40 / 4 samples, 210 in total, each lasting one unit.
  EXPECT_EQ(WriteBox(table_), Box("stbl", Stsd(), Stts({210, 1}), Stsc({1, 100, 1, 3, 10, 1}),
                                  ConstantStsz(4, 210), Stco({0, 400, 900})));
}

TEST_F(SampleTableBuilding, SomeProfilesRoundTheRateOfCompositionOffsetsUp) {
  const ScopedSettings settings({.compact_profile = true});
  Start();
  table_.SetMediaTimeScale(2997);
  EXPECT_EQ(table_.AddCompositionOffset(10'000'000), Status::kOk);
  // The offset is one second, stored as 3000 instead of 2997.
  EXPECT_EQ(Written("ctts"_4cc), Ctts({1, 3000}));
}

TEST_F(SampleTableBuilding, StoresTheBitRates) {
  // The zeros cover the buffer size and both bit rates, so nonzero rates can only come from
  // SetBitrate().
  Start(Stsd("mp4a", Box("esds", FullHeader(0), Hex("03 19 0001 00  04 11 40 15"), Zeros(11),
                         Hex("05 02 1210  06 01 02"))));
  const auto* descriptor = table_.GetSampleDescription()->GetLatest<CMP4ESDAtom>();
  ASSERT_NE(descriptor, nullptr);
  // The average is 40,000 bytes * 8 / 2.5 seconds = 128,000 bits per second.
  EXPECT_EQ(table_.SetBitrate(40'000, 200'000, 2.5), Status::kOk);
  EXPECT_EQ(descriptor->GetAvgBitrate(), 128'000u);
  EXPECT_EQ(descriptor->GetMaxBitrate(), 200'000u);
  // A duration of 0 gives an average of 0 instead of a division by zero.
  EXPECT_EQ(table_.SetBitrate(40'000, 200'000, 0), Status::kOk);
  EXPECT_EQ(descriptor->GetAvgBitrate(), 0u);
}

}  // namespace
