#include "boxes/movie.h"

#include "boxes/metadata/meta.h"
#include "support/box_testing.h"

namespace {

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

  EXPECT_EQ(movie.GetNextTrack()->GetTrackId(), 3u);
  EXPECT_EQ(movie.GetNextTrack(), nullptr);
  EXPECT_EQ(movie.GetNextTrack()->GetTrackId(), 7u);
  EXPECT_EQ(movie.GetFirstTrack()->GetTrackId(), 7u);
}

TEST(Movie, DropsATrackThatIsCutOff) {
  const Bytes box = Box("moov", Track(1), Track(2));
  CMP4MovieAtom movie;
  EXPECT_EQ(ReadBox(movie, First(box, box.size() - 1)), Status::kEndOfData);
  EXPECT_EQ(movie.GetTracks().size(), 1u);
  EXPECT_EQ(movie.GetChildren().size(), 1u);
}

TEST(Movie, ReadsMetaInEitherFormAndGoesOnBehindIt) {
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
    EXPECT_EQ(movie.FindChild<CGenericMetaAtom>("meta"_4cc) != nullptr, test.is_full_box);
    EXPECT_EQ(movie.GetMeta() == nullptr, test.is_full_box);
    EXPECT_EQ(movie.GetTracks().size(), 1u);
  }
}

TEST(Movie, SkipsMetaInAQuickTimeFile) {
  const ScopedSettings scope({.major_brand = "qt  "_4cc});
  CMP4MovieAtom movie;
  ASSERT_EQ(ReadBox(movie, Box("moov", Box("meta", MetaChildren()), Track(1))), Status::kOk);
  EXPECT_EQ(movie.GetChildren().size(), 1u);
}

TEST(Movie, FailsWithAMetaOfNeitherFormOrOneThatTheDataCannotHold) {
  CMP4MovieAtom movie;
  EXPECT_EQ(ReadBox(movie, Box("moov", Box("meta", Box("hdlr", U16(0))))), Status::kReadPastBox);
  EXPECT_EQ(ReadBox(movie, Join(U32(0xFFFFFFF8), Text("moov"), U32(0xFFFFFFF0), Text("meta"))),
            Status::kEndOfData);
  EXPECT_TRUE(movie.GetChildren().empty());
}

}  // namespace
