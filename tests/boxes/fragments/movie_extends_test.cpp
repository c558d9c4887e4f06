/*
 * Checks where the defaults of a sample come from. Boxes below "mvex" hold defaults for each
 * track, a fragment header can override them, and a run's own fields override both. The tests look
 * up "trex" boxes by track ID, then chain the sources with Or and ask for the duration and size of
 * one entry.
 */
#include "boxes/fragments/movie_extends.h"

#include "boxes/fragments/sample_defaults.h"
#include "support/box_testing.h"

namespace {

// Both "trex" boxes name track 2 but differ in their values, so that a lookup which takes the
// wrong one is noticed.
const Bytes kMovieExtends = Box("mvex", Box("mehd", FullHeader(1), U64(1ull << 33)),
                                Box("trex", FullHeader(0), U32s(2, 1, 1001, 50, 0x10000)),
                                Box("trex", FullHeader(0), U32s(2, 9, 9, 9, 9)));

TEST(MovieExtends, FindsTheFirstDefaultsOfATrackReadOrAdded) {
  CMovieExtendsAtom box;
  ExpectRoundTrip(box, kMovieExtends);
  EXPECT_EQ(box.FindChild<CMovieExtendsHeaderAtom>("mehd"_4cc)->GetFragmentDuration(), 1ull << 33);
  EXPECT_EQ(box.FindTrackExtends(2), box.GetTrackExtends().front());
  EXPECT_EQ(box.FindTrackExtends(3), nullptr);

  ASSERT_EQ(box.CreateChild("trex"_4cc), Status::kOk);
  CTrackExtendsAtom& added = *box.GetTrackExtends().back();
  added.SetTrackId(3);
  EXPECT_EQ(box.FindTrackExtends(3), &added);
  // A new box starts with description index 1 and zeros for the rest.
  EXPECT_EQ(WriteBox(added), Box("trex", FullHeader(0), U32s(3, 1, 0, 0, 0)));
}

TEST(MovieExtendsHeader, TakesTheWidthThatItsVersionOrItsValueNeeds) {
  CMovieExtendsHeaderAtom box;
  ExpectRoundTrip(box, Box("mehd", FullHeader(0), U32(0xFFFFFFFF)));
  EXPECT_EQ(box.GetFragmentDuration(), 0xFFFFFFFFu);
  // One more than version 0 can hold, so the box moves to version 1.
  box.SetFragmentDuration(1ull << 32);
  EXPECT_EQ(WriteBox(box), Box("mehd", FullHeader(1), U64(1ull << 32)));
}

TEST(SampleDefaults, RunComesBeforeHeaderAndHeaderBeforeTrackExtends) {
  CMovieExtendsAtom movie_extends;
  ASSERT_EQ(ReadBox(movie_extends, kMovieExtends), Status::kOk);
  CTrackFragmentHeaderAtom header;
  // Flag 0x10 announces a default size, here 0. That is a value and not a gap, so it must win over
  // the 50 in "trex".
  ASSERT_EQ(ReadBox(header, Box("tfhd", FullHeader(0, 0x20010), U32s(2, 0))), Status::kOk);
  const auto defaults = GetFragmentDefaults(header).Or(GetTrackExtendsDefaults(&movie_extends, 2));
  EXPECT_EQ(defaults.base_data_offset, std::nullopt);
  EXPECT_EQ(defaults.description_index, 1u);
  EXPECT_EQ(defaults.flags, 0x10000u);

  const TrackRunEntry entry{.sample_duration = 7, .sample_size = 8};
  // The run has no flags yet, so the 7 and 8 in the entry do not count.
  CTrackFragmentRunAtom run;
  EXPECT_EQ(defaults.ChooseDuration(run, entry), 1001u);
  EXPECT_EQ(defaults.ChooseSize(run, entry), 0u);
  EXPECT_EQ(GetTrackExtendsDefaults(&movie_extends, 3).ChooseDuration(run, entry), std::nullopt);
  EXPECT_EQ(GetTrackExtendsDefaults(nullptr, 2).ChooseSize(run, entry), std::nullopt);
  // 0x100 and 0x200 announce a duration and a size for each sample.
  run.SetFlags(0x300);
  EXPECT_EQ(defaults.ChooseDuration(run, entry), 7u);
  EXPECT_EQ(defaults.ChooseSize(run, entry), 8u);
}

}  // namespace
