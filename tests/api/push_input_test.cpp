// How the push family takes its input: boxes, media data and fragments.

#include <gmock/gmock.h>
#include <sys/mman.h>

#include "api/ring_stream.h"
#include "support/application.h"
#include "support/media.h"
#include "support/movie_builder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Feeds files to the push family in pieces and checks how many bytes it takes and which samples
// come out. A write returns the number of bytes taken; the caller must offer the rest again
// together with what follows, which the client does when it feeds a file in blocks. The movie box
// sets up the streams, the client attaches a sink to each, and media data is then cut into samples
// by the tables of the movie box or of a fragment. Results are judged by real files decoded both
// ways and by small built files whose bytes can be counted.
constexpr int64_t kTicksPerMillisecond = 27'000;

std::string RealFile(const std::string& name, const std::string& flags) {
  // A key frame every ten frames gives the files that are cut at key frames more than one
  // fragment.
  return MakeMedia(name,
                   TestVideo() + TestAudio() + "-c:v libx264 -g 10 -c:a aac -movflags " + flags);
}

std::vector<int64_t> StartsInMilliseconds(const Sink& sink) {
  std::vector<int64_t> starts;
  for (const Sample& sample : sink.samples) {
    // Adding half a millisecond rounds to the nearest for times that are not negative: 1,066,500
    // ticks give 40, and one tick less gives 39.
    starts.push_back((sample.start_ticks + kTicksPerMillisecond / 2) / kTicksPerMillisecond);
  }
  return starts;
}

// Two tracks whose fragments have samples of 40 ms and 2 bytes by default.
Bytes FragmentedMovie() {
  return MovieFile({OpaqueVideoTrack(), AacTrack()},
                   {.movie_boxes = Mvex(Trex(1, 40, 2), Trex(2, 40, 2))});
}

// A file of one track with `samples`, cut into what precedes the "mdat" and that box's payload.
std::pair<Bytes, Bytes> MovieAndMedia(const std::vector<TrackSample>& samples) {
  const Bytes file = MovieFile({AacTrack(samples)});
  size_t size = 0;
  for (const TrackSample& sample : samples) size += sample.data.size();
  // Relies on the media data box being last with a header of 8 bytes. For three samples of 10
  // bytes, 38 bytes are cut off the end.
  return {First(file, file.size() - size - 8), Copy(ByteView(file).last(size))};
}

TEST(PushInput, RealFilesComeOutTheSameInBlocksOfAnySize) {
  // The same encoding in different layouts: tables at the front, fragments with and without a
  // movie box that lists samples, and fragments with different ways of giving offsets.
  for (const std::string& path : {
           RealFile("plain.mp4", "faststart"),
           RealFile("plain.mov", "faststart"),
           RealFile("fragments.mp4", "frag_keyframe+empty_moov"),
           RealFile("begins_in_movie.mp4", "frag_keyframe"),
           RealFile("no_base.mp4", "frag_keyframe+empty_moov+omit_tfhd_offset"),
           RealFile("indexed.mp4", "frag_keyframe+dash+global_sidx"),
           RealFile("smooth.ismv", "frag_keyframe"),
       }) {
    SCOPED_TRACE(path);
    const Bytes file = LoadFile(path);
    PushClient whole;
    ASSERT_EQ(whole.Feed(file), file.size());
    // Video is compared after decoding, because its delivery has start codes and a configuration
    // that the file stores otherwise. Audio is compared sample by sample.
    EXPECT_EQ(DecodedChecksum(SaveFile("out.h264", whole.sinks.at(0).GetJoinedData()), "v:0"),
              DecodedChecksum(path, "v:0"));
    EXPECT_EQ(whole.sinks.at(1).GetData(), StoredSamples(path, "a:0"));

    // A block of one byte completes almost nothing, so this depends on untaken bytes being offered
    // again with more behind them.
    for (const size_t block_size : {1, 7, 1013}) {
      PushClient client;
      ASSERT_EQ(client.Feed(file, block_size), file.size());
      for (const size_t i : {0, 1}) {
        EXPECT_EQ(client.sinks.at(i).GetData(), whole.sinks[i].GetData()) << block_size;
        EXPECT_EQ(StartsInMilliseconds(client.sinks[i]), StartsInMilliseconds(whole.sinks[i]));
      }
    }
  }
}

TEST(PushInput, MayLieInReadOnlyMemory) {
  const Bytes file = MovieFile({AvcTrack({{Hex("00000002 65aa 00000001 06")}})});
  // The pages are writable until the file has been copied in. From then on, turning a length into
  // a start code in place would end the program.
  void* pages = mmap(nullptr, file.size(), PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  std::ranges::copy(file, static_cast<uint8_t*>(pages));
  ASSERT_EQ(mprotect(pages, file.size(), PROT_READ), 0);

  PushClient client;
  client.Feed({static_cast<const uint8_t*>(pages), file.size()});
  // Index 0 is the decoder configuration. In the sample the first length, 2, has become a start
  // code; the second length, 1, already looks like one.
  EXPECT_EQ(client.sinks.at(0).samples.at(1).data, Hex("00000001 65aa 00000001 06"));
  munmap(pages, file.size());
}

TEST(PushInput, TakesOnlyWholeBoxesAndSamplesAndStopsBehindTheMovieBox) {
  const auto [movie, media] = MovieAndMedia(CountedSamples(3, 10));
  const Bytes file = Join(movie, Box("mdat", media));
  constexpr size_t kFileTypeSize = 20;
  const ByteView rest = ByteView(file).subspan(movie.size());

  PushClient client;
  // One byte short of the whole movie box, so just the file type box in front of it is taken.
  EXPECT_EQ(client.Write(First(file, movie.size() - 1)), kFileTypeSize);
  // Media data lies ready behind the movie box but is left, which gives the caller the chance to
  // add streams before samples flow.
  EXPECT_EQ(client.Write(ByteView(file).subspan(kFileTypeSize)), movie.size() - kFileTypeSize);
  EXPECT_EQ(client.Write(rest.first(7)), 0u);
  // Of the 19 bytes behind the header, the first sample is whole and 9 belong to the second, so 8
  // + 10 are taken.
  EXPECT_EQ(client.Write(rest.first(8 + 19)), 8u + 10);
  // The total size of a pushed file is what has been taken so far.
  EXPECT_EQ(+client.GetFileInfo().total_size, movie.size() + 8 + 10);
  EXPECT_EQ(client.sinks.at(0).samples.size(), 1u);
  EXPECT_EQ(client.Write(rest.subspan(8 + 10)), 20u);
  EXPECT_EQ(client.sinks.at(0).GetData(), DataOf(CountedSamples(3, 10)));
}

TEST(PushInput, WaitsForTheWholeOfALongHeader) {
  // These boxes are nothing but header: 16 bytes where the size has 64 bits, and 24 where a user
  // type follows the usual 8. A header must not be taken in part.
  for (const Bytes& box : {LargeBox("free"), LargeBox("mdat"), Box("uuid", Bytes(16, 7))}) {
    PushClient client;
    for (size_t size = 1; size < box.size(); ++size) EXPECT_EQ(client.Write(First(box, size)), 0u);
    EXPECT_EQ(client.Write(box), box.size());
  }
}

TEST(PushInput, MediaDataBeforeTheMovieBoxIsNotTaken) {
  PushClient client;
  // The file type box and the header of the media data are taken, and then the input stands still,
  // so the movie box behind is not reached.
  EXPECT_EQ(client.Feed(MovieFile({AacTrack(CountedSamples(3))}, {.is_movie_last = true})),
            20u + 8);
  EXPECT_THAT(client.sinks, IsEmpty());
}

TEST(PushInput, DeliveryFollowsTheExtentOfTheMediaDataBox) {
  const auto [movie, media] = MovieAndMedia(CountedSamples(3, 10));
  const struct {
    const char* what;
    Bytes rest;
    size_t sample_count;
  } kCases[] = {
      {"bytes of no sample", Join(Box("mdat", media, Bytes(99, 0xFF)), Box("free")), 3},
      {"size 0", Join(U32(0), Text("mdat"), media, Bytes(99, 0xFF)), 3},
      {"ends in a sample", Join(Box("mdat", First(media, 15)), Box("free", Zeros(99))), 1},
  };
  for (const auto& [what, rest, sample_count] : kCases) {
    for (const size_t block_size : {size_t{3}, SIZE_MAX}) {
      PushClient client;
      EXPECT_EQ(client.Feed(Join(movie, rest), block_size), movie.size() + rest.size()) << what;
      EXPECT_EQ(client.sinks.at(0).GetData(), DataOf(CountedSamples(sample_count, 10))) << what;
    }
  }
}

TEST(PushInput, MediaDataMayExceedFourGibibytes) {
  const Bytes block(16 << 20);
  // 257 blocks of 16 MiB make 4 GiB and 16 MiB, just past what 32 bits can count. One block is
  // written again and again, so the test needs little memory.
  constexpr size_t kBlockCount = 257;
  const Bytes file =
      MovieFile({AacTrack(CountedSamples(2, 10))}, {.gap = uint64_t{kBlockCount} * block.size()});
  PushClient client;
  // Ends with the header of the media data. The blocks that follow are the gap, and the last 20
  // bytes are the two samples.
  client.Feed(First(file, file.size() - 20));
  for (size_t i = 0; i < kBlockCount; ++i) ASSERT_EQ(client.Write(block), block.size());
  EXPECT_EQ(client.Write(ByteView(file).last(20)), 20u);
  EXPECT_EQ(client.sinks.at(0).GetData(), DataOf(CountedSamples(2, 10)));
}

TEST(PushInput, ASecondMovieBoxAddsStreamsAndKeepsByteStreamsAndPointers) {
  const Bytes movie = MovieFile({AvcTrack()}, {.movie_boxes = Mvex(Trex(1))});
  const Bytes fragment = MovieFragment({{{Hex("00000001 65")}}});
  PushClient client;
  client.Feed(Join(movie, fragment));
  const mp4dmux_stream_format_tt format = client.GetFormat(0);
  const Bytes config = Copy({format.decoder_config, format.decoder_config_size});

  // Past the client, which would add the new stream.
  const auto write = [&](ByteView bytes) {
    return client.input.write_data(&client.input, bytes.data(),
                                   static_cast<uint32_t>(bytes.size()));
  };
  // Nothing of the incomplete fragment is taken, so the caller may drop it and write something
  // else.
  EXPECT_EQ(write(First(fragment, 20)), 0u);
  EXPECT_EQ(write(movie), movie.size());
  EXPECT_EQ(write(fragment), fragment.size());

  EXPECT_EQ(+client.GetFileInfo().stream_count, 2u);
  // The new stream repeats the track number 1 of the first; the position in the list is what tells
  // them apart.
  EXPECT_EQ(+client.GetFormat(1).stream_id, 1u);
  // Reads through the pointer obtained before the second movie box, so that memory must have been
  // neither freed nor reused.
  EXPECT_EQ(Copy({format.decoder_config, format.decoder_config_size}), config);
  const Bytes sample = Hex("00000001 65");
  // The byte stream attached to the first stream still receives the samples, and the configuration
  // is sent once more after the new movie box.
  EXPECT_THAT(client.sinks[0].GetData(), ElementsAre(config, sample, config, sample));
}

TEST(PushInput, ARingCarriesAStreamToItsReader) {
  const auto [movie, media] = MovieAndMedia(CountedSamples(20, 7));
  const auto ring = mp4dmux_ring_stream_create(16, 8);
  Bytes received;
  ring->reader.owner_context = &received;
  // Runs whenever a sample is announced and copies it out at once. At the reader's end write_data
  // fills the given buffer and returns how much it supplied.
  ring->reader.send_info = [](bufstream_tt* reader, uint32_t, uint32_t, void* record, uint32_t) {
    Bytes sample(static_cast<mp4dmux_sample_time_tt*>(record)->size);
    sample.resize(reader->write_data(reader, sample.data(), static_cast<uint32_t>(sample.size())));
    Bytes& all = *static_cast<Bytes*>(reader->owner_context);
    all = Join(all, sample);
    return 0u;
  };
  PushClient client;
  client.Feed(movie);
  // Has to come after the movie box, which creates stream 0, and before the media data, or the
  // first samples would miss the ring.
  const mp4dmux_stream_settings settings = {0, &ring->writer};
  ASSERT_EQ(mp4DemuxPushAddStream(client.instance, &settings), 0);
  client.Feed(Box("mdat", media));
  EXPECT_EQ(received, media);
  EXPECT_THAT(client.messages, IsEmpty());
}

TEST(PushFragments, RunsAreFoundWhereverTheirOffsetsCountFrom) {
  const Bytes movie = FragmentedMovie();
  // Each is given the distance from the "moof" to the media data, "--aa--bbcc".
  using Spell = std::function<Bytes(uint32_t)>;
  const std::pair<const char*, Spell> kCases[] = {
      {"an offset in every run",
       [](uint32_t data) {
         // The offsets count from the start of the "moof": 2 and 6 bytes into the data for the
         // first track, 8 for the second.
         return Moof(
             Traf(Tfhd(1), Trun(1, kTrunOffset, {data + 2}), Trun(1, kTrunOffset, {data + 6})),
             Traf(Tfhd(2), Trun(1, kTrunOffset, {data + 8})));
       }},
      {"a base offset and none in the first run",
       [&](uint32_t data) {
         // The file position of "aa". The first run starts right there and the second 4 bytes
         // further on, at "bb". The second track gives nothing and continues where the first
         // ended.
         const auto base = static_cast<uint32_t>(movie.size()) + data + 2;
         return Moof(Traf(Tfhd(1, kTfhdBaseOffset, {0, base}), Trun(1), Trun(1, kTrunOffset, {4})),
                     Traf(Tfhd(2), Trun(1)));
       }},
      {"from the end of the data before",
       [](uint32_t data) {
         // The first run ends 4 bytes into the data. Offset 2 from there leads to "bb", and offset
         // 0 from the end of that to "cc". Counted from the "moof", both would point into its own
         // header.
         return Moof(Traf(Tfhd(1), Trun(1, kTrunOffset, {data + 2})),
                     Traf(Tfhd(1), Trun(1, kTrunOffset, {2})),
                     Traf(Tfhd(2), Trun(1, kTrunOffset, {0})));
       }},
  };
  for (const auto& [what, spell] : kCases) {
    // The fragment is built twice: once to learn its size, which does not depend on the distance,
    // and once with the true distance, the 8 bytes of the media data header included.
    const Bytes fragment = spell(static_cast<uint32_t>(spell(0).size() + 8));
    PushClient client;
    client.Feed(Join(movie, fragment, Box("mdat", Text("--aa--bbcc"))));
    EXPECT_THAT(client.sinks.at(0).GetData(), ElementsAre(Text("aa"), Text("bb"))) << what;
    EXPECT_THAT(client.sinks.at(1).GetData(), ElementsAre(Text("cc"))) << what;
  }
}

TEST(PushFragments, SamplesOfATrackWithoutAStreamAreSteppedOver) {
  const Track subtitles = {.handler = "subt", .entries = {SampleEntry("stpp", Zeros(3))}};
  PushClient client;
  // No run has an offset, so the second track starts where the first ends. Two samples of 3 bytes
  // have to be counted for a track that has no stream, or "aa" would not be found.
  client.Feed(Join(
      MovieFile({subtitles, AacTrack()}, {.movie_boxes = Mvex(Trex(1, 40, 3), Trex(2, 40, 2))}),
      Moof(Traf(Tfhd(1), Trun(2)), Traf(Tfhd(2), Trun(1))), LargeBox("mdat", Text("------aa"))));
  ASSERT_EQ(client.sinks.size(), 1u);
  EXPECT_THAT(client.sinks[0].GetData(), ElementsAre(Text("aa")));
}

TEST(PushFragments, StartAtTheirDecodeTimeOrContinueTheTrack) {
  const Bytes media = Box("mdat", Zeros(4));
  PushClient client;
  client.Feed(Join(MovieFile({AacTrack(CountedSamples(1))}, {.movie_boxes = Mvex(Trex(1, 40, 2))}),
                   Moof(Traf(Tfhd(1), Trun(2))), media,  //
                   Moof(Traf(Tfhd(1), Tfdt(5000), Trun(2))), media,
                   Moof(Traf(Tfhd(1), Trun(2, kTrunCompositionOffsets, {80, 0}))), media));
  // The movie's own sample lasts 40 ms, so the first fragment goes on at 40. The second sets 5000.
  // The third goes on at 5080 and 5120, and its composition offset moves the first of these to
  // 5160.
  EXPECT_THAT(StartsInMilliseconds(client.sinks.at(0)),
              ElementsAre(0, 40, 80, 5000, 5040, 5160, 5120));
}

TEST(PushFragments, AFragmentThatFailsCostsOnlyItsOwnSamples) {
  // In turn: more samples than could exist, sizes for one sample out of five, a track that the
  // movie lacks, and a fragment without a track header.
  for (const Bytes& bad :
       {Moof(Traf(Tfhd(1), Trun(0xFFFF'FFFF))), Moof(Traf(Tfhd(1), Trun(5, kTrunSizes, {2}))),
        Moof(Traf(Tfhd(9), Trun(1))), Moof(Traf(Trun(1)))}) {
    const Bytes file = Join(FragmentedMovie(), bad, Box("mdat", Text("xx")),
                            Moof(Traf(Tfhd(1), Trun(1))), Box("mdat", Text("aa")));
    PushClient client;
    // The bad fragment and its media data are still taken, so the input does not stall in front of
    // them.
    EXPECT_EQ(client.Feed(file), file.size());
    EXPECT_THAT(client.sinks.at(0).GetData(), ElementsAre(Text("aa")));
  }
}

TEST(PushFragments, ATrackWithoutDefaultsEndsTheSetUp) {
  PushClient client;
  client.Feed(
      MovieFile({AacTrack(), AacTrack(), AacTrack()}, {.movie_boxes = Mvex(Trex(1), Trex(3))}));
  // The second track has no defaults, which ends the search there: the third gets no stream
  // although it has them.
  EXPECT_EQ(client.sinks.size(), 1u);
}

}  // namespace
