/*
 * Checks what a track answers when boxes are missing, when an edit list is damaged, after Init
 * alone and for an encoded file. The tests read a track or a whole movie from bytes and then query
 * it; the last one compares sample offsets with those from a separate probe of the same file.
 */
#include "boxes/track.h"

#include "boxes/movie.h"
#include "support/box_testing.h"
#include "support/media.h"

namespace {

TEST(Track, AnswersWithFixedValuesForMissingBoxes) {
  // Each row adds a level of boxes. An empty sample table turns the chunk count from an error into
  // 0, while the sample count stays at -30.
  const struct {
    Bytes children;
    int32_t sample_count, chunk_count;
    Status next_sample;
  } cases[] = {
      {{}, -29, -29, Status::kMissing},
      {Box("mdia"), -30, -30, Status::kInvalidArgument},
      {Box("mdia", Box("minf", Box("stbl"))), -30, 0, Status::kMissing},
  };
  for (const auto& test : cases) {
    CMP4TrackAtom track;
    ASSERT_EQ(ReadBox(track, Box("trak", test.children)), Status::kOk);
    EXPECT_EQ(track.GetSampleCount(), test.sample_count);
    EXPECT_EQ(track.GetChunkCount(), test.chunk_count);
    SampleInfo sample;
    EXPECT_EQ(track.GetNextSampleInfo(sample), test.next_sample);

    // This is -29 as an unsigned 32-bit value, the same number that the counts give without a
    // media box.
    EXPECT_EQ(track.GetTrackId(), 0xFFFFFFE3);
    EXPECT_EQ(track.GetHandlerType(), 0xFFFFFFE3);
    EXPECT_EQ(track.GetEntryRate(), 0u);
    EXPECT_EQ(track.GetAverageSampleDuration(), 0);
    EXPECT_EQ(track.GetSampleEntry(1), nullptr);
    EXPECT_TRUE(track.GetDecoderSpecificInfo(1).empty());
    EXPECT_FALSE(track.IsMediaSupported());
  }
}

TEST(Track, PassesOverAnEditListThatOutrunsItsBox) {
  // Holds one entry whatever count it claims, so any count above 1 runs past the end of the box.
  const auto edits = [](uint32_t count) {
    return Box("edts", Box("elst", FullHeader(0), U32s(count, 100, 40, 0x10000)));
  };
  // With 189 claimed entries no list remains, but the media box behind it must still be read. In
  // the second row the valid list is kept when a damaged one follows.
  const std::pair<Bytes, uint32_t> cases[] = {{Join(edits(189), Box("mdia")), 0},
                                              {Join(edits(1), edits(2), Box("mdia")), 100}};
  for (const auto& [children, duration] : cases) {
    CMP4TrackAtom track;
    ASSERT_EQ(ReadBox(track, Box("trak", children)), Status::kOk);
    EXPECT_NE(track.GetMedia(), nullptr);
    const CMP4EditListAtom* list = track.GetEditList();
    EXPECT_EQ(list ? list->GetEntry(0)->segment_duration : 0, duration);
  }
}

TEST(Track, WithoutSyncTableCallsOnlyTheFirstSampleASyncSample) {
  CMP4TrackAtom track;
  ASSERT_EQ(track.Init(), Status::kOk);
  EXPECT_TRUE(track.IsSyncSample(5));
  EXPECT_FALSE(track.IsSyncSample(1));
  // Init alone gives a rate of 1, whereas a track read without its boxes gives 0.
  EXPECT_EQ(track.GetEntryRate(), 1u);
}

TEST(Track, AnswersForARealFile) {
  // A group of 10 pictures without scene cuts puts sync samples at 1, 11 and 21. With faststart
  // the movie box comes ahead of the media data.
  const std::string path =
      MakeMedia("track_queries.mp4", TestVideo() + " " + TestAudio(44100) +
                                         " -c:v libx264 -g 10 -sc_threshold 0 -c:a aac -ac 2"
                                         " -video_track_timescale 1000 -movflags faststart");
  const Bytes file = LoadFile(path);
  CMP4MovieAtom movie;
  const uint32_t file_type_size = LoadBigEndian<uint32_t>(file.data());
  // The first four bytes are the size of the file type box, so skipping that many lands on the
  // movie box.
  ASSERT_EQ(ReadBox(movie, ByteView(file).subspan(file_type_size)), Status::kOk);
  ASSERT_EQ(movie.GetTracks().size(), 2u);

  CMP4TrackAtom& video = *movie.GetTrackByHandlerType("vide"_4cc);
  EXPECT_TRUE(video.IsMediaSupported());
  EXPECT_EQ(video.GetDuration(), 1000u);
  EXPECT_EQ(video.GetEditList()->GetEntryCount(), 1u);
  EXPECT_EQ(video.GetSampleCount(), 25);
  EXPECT_EQ(video.GetSampleEntry(1)->width, 160);
  // In units of 100 ns: one second over 25 pictures is 40 ms, or 400,000.
  EXPECT_EQ(video.GetAverageSampleDuration(), 400'000);
  EXPECT_TRUE(video.IsSyncSample(11));
  EXPECT_FALSE(video.IsSyncSample(12));

  CMP4TrackAtom& audio = *movie.GetTrackById(2);
  EXPECT_EQ(audio.GetEntryRate(), 44100u);
  EXPECT_EQ(First(audio.GetDecoderSpecificInfo(1), 2), Hex("12 10"));
  for (const Packet& packet : ProbePackets(path, "a:0")) {
    SampleInfo sample;
    ASSERT_EQ(audio.GetNextSampleInfo(sample), Status::kOk);
    // Offsets count from the start of the file, although the movie was read from a span that
    // begins behind the first box.
    EXPECT_EQ(sample.offset, packet.position);
  }
}

}  // namespace
