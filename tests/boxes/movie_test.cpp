/*
 * Reads movies from hand-built bytes and checks which boxes are kept, which are passed over and
 * which errors end the reading. Tracks end up both among the children and in a list with a cursor.
 * Boxes without a use are skipped by their size, so the ones behind them must still be found. The
 * meta box needs special care because it occurs with and without version and flags, and the movie
 * has to tell the forms apart.
 */
#include "boxes/movie.h"

#include "boxes/metadata/meta.h"
#include "support/box_testing.h"
#include "support/sample_entries.h"
#include "support/table_boxes.h"

namespace {

// A version 0 header, with the two times left at zero. The 80 zeros stand for the fields behind
// the duration.
Bytes MovieHeader(uint32_t time_scale, uint32_t duration) {
  return Box("mvhd", FullHeader(0), U32s(0, 0, time_scale, duration), Zeros(80));
}

Bytes Track(uint32_t id, uint32_t duration = 0) {
  return Box("trak", Box("tkhd", FullHeader(0), U32s(0, 0, id, 0, duration), Zeros(60)));
}

Bytes MetaChildren() {
  return Join(Box("hdlr", FullHeader(0), U32(0), Text("cfmd"), Zeros(13)),
              Box("xml ", FullHeader(0), Text("<a/>"), U8(0)));
}

// The second movie header replaces the first, and udta is not kept, which leaves three children.
// The last header says 0, so the duration of 50 is that of the longest track.
TEST(Movie, ListsItsTracksInOrderAndKeepsTheLastHeader) {
  CMP4MovieAtom movie;
  ASSERT_EQ(ReadBox(movie, Box("moov", MovieHeader(1, 1), Track(7, 30), Box("udta", Zeros(5)),
                               Track(3, 50), MovieHeader(600, 0))),
            Status::kOk);
  EXPECT_EQ(movie.GetChildren().size(), 3u);
  EXPECT_EQ(movie.GetMovieHeader()->GetTimeScale(), 600u);
  EXPECT_EQ(movie.GetDuration(), 50u);
  EXPECT_EQ(movie.GetTrackById(3), movie.GetLastTrack());
  EXPECT_EQ(movie.GetTrackById(4, /*create=*/false), nullptr);

  // The cursor starts on the first track, so the first call gives the second one. Past the end it
  // returns null once and then starts over.
  EXPECT_EQ(movie.GetNextTrack()->GetTrackId(), 3u);
  EXPECT_EQ(movie.GetNextTrack(), nullptr);
  EXPECT_EQ(movie.GetNextTrack()->GetTrackId(), 7u);
  EXPECT_EQ(movie.GetFirstTrack()->GetTrackId(), 7u);
}

// A track as QuickTime has it: counted names, a data handler, an alias and terminators.
Bytes QuickTimeTrack(std::string_view handler, const Bytes& header, const Bytes& entry,
                     uint32_t sample_count) {
  const auto handler_box = [](std::string_view component, std::string_view type) {
    return Box("hdlr", FullHeader(0), Text(component), Text(type), Zeros(12), U8(1), Text("h"));
  };
  // Without samples the tables must be empty too, not hold entries with a count of zero.
  const auto unless_empty = [&](const Words& words) { return sample_count != 0 ? words : Words(); };
  const Bytes table = Box("stbl", entry.empty() ? SampleDescription() : SampleDescription(entry),
                          Stts(unless_empty({sample_count, 1})), Box("cslg", Zeros(24)),
                          Stsc(unless_empty({1, sample_count, 1})), ConstantStsz(1, sample_count),
                          Stco(unless_empty({48})), Zeros(4));
  const Bytes data = Box("dinf", Box("dref", FullHeader(0), U32(1), Box("alis", FullHeader(0, 1))));
  // The zeros at the end of the sample table and of the track are too few to be useful boxes: each
  // group of four is a size of zero that ends a list.
  return Box("trak", Box("tapt", Box("clef", Zeros(12))), Box("tref", Box("chap", U32(2))),
             Box("mdia", handler_box("mhlr", handler),
                 LargeBox("minf", header, handler_box("dhlr", "alis"), data, table)),
             Box("udta", Zeros(4)), Zeros(8));
}

// Media that cannot be played must not make the movie fail: the handler type and sample count stay
// available. Sound without samples is still playable, but sound without a sample entry is not.
TEST(Movie, ReadsPastTracksAndBoxesThatItHasNoUseFor) {
  const Bytes sound_header = Box("smhd", FullHeader(0), Zeros(4));
  const Bytes pcm = SoundEntry("sowt", 0, 2, 48000);
  const Bytes generic_header =
      Box("gmhd", Box("gmin", FullHeader(0), Zeros(12)), Box("text", Zeros(36)));
  const struct {
    std::string_view handler;
    Bytes header, entry;
    uint32_t sample_count;
    bool is_playable;
  } cases[] = {
      {"soun", sound_header, pcm, 48000, true},
      {"soun", sound_header, pcm, 0, true},
      {"soun", sound_header, {}, 0, false},
      {"vide", Box("vmhd", FullHeader(0, 1), Zeros(8)), VisualEntry("none", 2, 2), 1, false},
      {"text", generic_header, SampleEntry("text", Zeros(43)), 1, false},
      {"sbtl", Box("nmhd", FullHeader(0)), SampleEntry("tx3g", Zeros(30)), 1, false},
      {"hint", Box("hmhd", FullHeader(0), Zeros(16)), SampleEntry("rtp ", Zeros(8)), 1, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    const Bytes box = QuickTimeTrack(test.handler, test.header, test.entry, test.sample_count);
    CMP4MovieAtom movie;
    ASSERT_EQ(
        ReadBox(movie, Box("moov", Box("wide"), box, Box("free", Zeros(9)), Track(2), U32(0))),
        Status::kOk);
    // Track 2 lies behind the tested track and a free box, so finding it shows that reading
    // resumed in the right place.
    ASSERT_EQ(movie.GetTracks().size(), 2u);
    const CMP4TrackAtom& track = *movie.GetFirstTrack();
    // The second handler box, of type "alis" inside minf, must not replace this one.
    EXPECT_EQ(FourCCToText(track.GetHandlerType()), test.handler);
    EXPECT_EQ(track.GetSampleCount(), static_cast<int32_t>(test.sample_count));
    EXPECT_EQ(track.IsMediaSupported() && track.GetSampleEntry(1), test.is_playable);
  }
}

// One byte short, the second track is incomplete and appears neither in the list nor among the
// children, while the first one remains.
TEST(Movie, DropsATrackThatIsCutOff) {
  const Bytes box = Box("moov", Track(1), Track(2));
  CMP4MovieAtom movie;
  EXPECT_EQ(ReadBox(movie, First(box, box.size() - 1)), Status::kEndOfData);
  EXPECT_EQ(movie.GetTracks().size(), 1u);
  EXPECT_EQ(movie.GetChildren().size(), 1u);
}

TEST(Movie, ReadsMetaInEitherFormAndGoesOnBehindIt) {
  // A child that claims 1000 bytes but has just its header. It ends the list inside meta, and the
  // movie must still go on at the end of meta as given by its own size.
  const Bytes overlong = Join(U32(1000), Text("ilst"));
  const struct {
    Bytes meta;
    bool is_full_box;
  } cases[] = {
      {Box("meta", FullHeader(0), MetaChildren()), true},
      {LargeBox("meta", FullHeader(0), MetaChildren(), overlong), true},
      {Box("meta", MetaChildren()), false},
      {Box("meta", MetaChildren(), overlong), false},
      {Box("meta"), false},
  };
  for (const auto& test : cases) {
    CMP4MovieAtom movie;
    ASSERT_EQ(ReadBox(movie, Box("moov", test.meta, Track(1))), Status::kOk);
    // Exactly one of the two lookups finds the box. An empty meta counts as the plain form.
    EXPECT_EQ(movie.FindChild<CGenericMetaAtom>("meta"_4cc) != nullptr, test.is_full_box);
    EXPECT_EQ(movie.GetMeta() == nullptr, test.is_full_box);
    EXPECT_EQ(movie.GetTracks().size(), 1u);
  }
}

// With the QuickTime brand set, meta is not kept even in its plain form; the one child is the
// track.
TEST(Movie, SkipsMetaInAQuickTimeFile) {
  const ScopedSettings scope({.major_brand = "qt  "_4cc});
  CMP4MovieAtom movie;
  ASSERT_EQ(ReadBox(movie, Box("moov", Box("meta", MetaChildren()), Track(1))), Status::kOk);
  EXPECT_EQ(movie.GetChildren().size(), 1u);
}

// The short hdlr makes sense in neither form. In the second input the sizes agree, since
// 0xFFFFFFF0 plus the header of 8 is 0xFFFFFFF8, but the data ends right behind the headers.
// Neither attempt leaves a child behind.
TEST(Movie, FailsWithAMetaOfNeitherFormOrOneThatTheDataCannotHold) {
  CMP4MovieAtom movie;
  EXPECT_EQ(ReadBox(movie, Box("moov", Box("meta", Box("hdlr", U16(0))))), Status::kReadPastBox);
  EXPECT_EQ(ReadBox(movie, Join(U32(0xFFFFFFF8), Text("moov"), U32(0xFFFFFFF0), Text("meta"))),
            Status::kEndOfData);
  EXPECT_TRUE(movie.GetChildren().empty());
}

}  // namespace
