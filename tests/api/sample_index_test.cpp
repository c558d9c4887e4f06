// Where samples lie, when they start and which are key frames, from tables and from fragments.

#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>

#include "support/pull_testing.h"

namespace {

// Two pictures that change places behind a key frame.
std::vector<TrackSample> Reordered() {
  // The fields are data, duration, composition offset and whether it is a key frame. Decoding at
  // 0, 40 and 80 plus the offsets 40, 80 and 0 shows the pictures at 40, 120 and 80; with the
  // earliest moved to zero, that is 0, 80 and 40.
  return {{{1}, 40, 40}, {{2}, 40, 80, false}, {{3}, 40, 0, false}};
}

Numbers DeliveredStartsMs(const Bytes& file) {
  PullClient client(SaveMovie(file));
  client.DeliverAll();
  // The last sink is that of the last track, so a file may have other tracks in front of the one
  // under test.
  return StartsMs(client.sinks.back());
}

TEST(SampleTimes, BeginAtZeroOrAreDelayedByTheEdit) {
  // Without an edit, or with one of -1 or 0, the earliest picture is moved to zero. A positive
  // media time is instead added to the unmoved times: 40, 120 and 80 become 80, 160 and 120.
  const std::pair<std::optional<int32_t>, Numbers> cases[] = {
      {std::nullopt, {0, 80, 40}}, {-1, {0, 80, 40}}, {0, {0, 80, 40}}, {40, {80, 160, 120}}};
  for (const auto& [media_time, starts] : cases) {
    Track track = OpaqueVideoTrack(Reordered());
    track.edit_media_time = media_time;
    EXPECT_EQ(DeliveredStartsMs(MovieFile({track})), starts) << media_time.value_or(-9);
  }
  // A single large offset moves to zero as well, so a track does not begin late because of it.
  const Track one_offset = OpaqueVideoTrack({{{1}, 40, 500}});
  EXPECT_EQ(DeliveredStartsMs(MovieFile({one_offset})), Values(0));
}

// The one edit of a list of 28 bytes, whose count may outrun the box. A list that does is left out,
// and its track is delivered without it, in both families.
TEST(SampleTimes, AreNotDelayedByAnEditListThatOutrunsItsBox) {
  const std::vector<TrackSample> samples = CountedSamples(3);
  Track track = OpaqueVideoTrack(samples);
  track.edit_media_time = 40;
  const Bytes list_start = Join(Text("elst"), FullHeader(0));
  // The box has 8 bytes of header, 4 of version and flags, 4 of count and 12 for the one edit, so
  // a count of 2 already needs more than there is. Only the count of 1 delays the samples by 40
  // ms.
  for (const auto& [count, starts] :
       {std::pair(1U, Values(40, 80, 120)), std::pair(2U, Values(0, 40, 80)),
        std::pair(189U, Values(0, 40, 80))}) {
    Bytes file = MovieFile({track});
    // The search gives the range that matched, and its end is the first byte of the count.
    const auto list = std::ranges::search(file, list_start).end();
    ASSERT_NE(list, file.end());
    // Overwriting the count in place keeps the size of every box, so the chunk offsets stay right
    // and only the list is wrong.
    std::ranges::copy(U32(count), list);

    PullClient pull(SaveMovie(file));
    pull.DeliverAll();
    ASSERT_EQ(pull.sinks.size(), 1U) << count;
    EXPECT_EQ(pull.sinks[0].GetData(), DataOf(samples)) << count;
    EXPECT_EQ(StartsMs(pull.sinks[0]), starts) << count;
    // Blocks of one byte split the list at every place where it can be split, while one block
    // holds the whole file.
    for (const size_t block_size : {size_t{1}, file.size()}) {
      PushClient push;
      EXPECT_EQ(push.Feed(file, block_size), file.size());
      ASSERT_EQ(push.sinks.size(), 1U) << count << " " << block_size;
      EXPECT_EQ(push.sinks[0].GetData(), DataOf(samples)) << count << " " << block_size;
    }
  }
}

TEST(SampleTimes, ContinueInFragmentsOnTheTracksOwnTimeLine) {
  // Has its own time scale and a much longer duration, neither of which may affect the times of
  // the second track.
  const Track longer = OpaqueVideoTrack({{{9}, 5000}});
  Track track = OpaqueVideoTrack(Reordered());
  track.time_scale = 500;
  // Captures by reference, so each call spells the file again with the track as it stands by then.
  const auto file = [&] {
    return Join(MovieFile({longer, track}, {.movie_boxes = Mvex(Trex(1), Trex(2))}),
                MovieFragment({{}, Reordered()}));
  };
  // At 500 units a second, 40 units are 80 ms. The three samples in the tables last 120 units, so
  // the fragment's samples repeat the same pattern 240 ms later.
  EXPECT_EQ(DeliveredStartsMs(file()), Values(0, 160, 80, 240, 400, 320));
  track.edit_media_time = 40;
  // With the edit, the unmoved starts 80, 240 and 160 ms are each delayed by 80 ms.
  EXPECT_EQ(DeliveredStartsMs(file()), Values(160, 320, 240, 400, 560, 480));
  track.time_scale = 0;  // Stands for 600, without the edit.
  // At 600 units a second the 80 units of the second picture are 133 ms, and the fragment begins
  // at 120 units, or 200 ms.
  EXPECT_EQ(DeliveredStartsMs(file()), Values(0, 133, 67, 200, 333, 267));
}

TEST(SampleTimes, DoNotDrift) {
  constexpr uint32_t kCount = 300'001;
  Track track = OpaqueVideoTrack();
  track.time_scale = 30000;
  // The track extends give each sample a duration of 1001 units and a size of one byte, so the run
  // needs to state nothing but its count.
  PullClient client(SaveMovie(Join(MovieFile({track}, {.movie_boxes = Mvex(Trex(1, 1001, 1))}),
                                   Moof(Traf(Tfhd(1), Trun(kCount))), Box("mdat", Zeros(kCount)))));
  client.NewParser();
  // The last sample follows 300,000 others of 1001/30000 s each, which makes exactly 10010 s.
  // Rounding each duration on its own could add up 300,000 small errors.
  EXPECT_EQ(+client.Seek({.sample = kCount - 1}).found_start_ticks,
            int64_t{10010} * MP4DMUX_TICKS_PER_SECOND);
}

// A live muxer guesses the duration of a fragment's last picture, and the next "tfdt" tells when
// the next picture truly comes. Each fragment here holds a key frame of 40 ms and a picture of 30.
std::vector<TrackSample> TwoPictures() { return {{{1}, 40}, {{2}, 30, 0, false}}; }

using DecodeTimes = std::vector<std::optional<uint64_t>>;

// One fragment of TwoPictures behind `track` for each decode time, at 1000 units a second.
Bytes Fragmented(const DecodeTimes& times, const Track& track = OpaqueVideoTrack()) {
  Bytes file = MovieFile({track}, {.movie_boxes = Mvex(Trex(1))});
  for (const std::optional<uint64_t>& time : times) {
    file = Join(file, MovieFragment({TwoPictures()}, {time}));
  }
  return file;
}

// Delivers to `sink` all that follows, in file order or on request.
const Sink& Deliver(const PullClient& client, Sink& sink, uint8_t on_request) {
  if (on_request) {
    while (sink.Request().value()) continue;
  } else {
    client.Drain();
  }
  return sink;
}

// The first decode time only sets the origin of the fragments, and later ones count from it. A
// fragment moves to its own time if that lies after the start of the previous sample; otherwise it
// goes on where that sample ends.
TEST(FragmentTimes, FollowEachTfdtThatLiesAfterThePreviousSample) {
  // Too large for a signed 64-bit start, like UINT64_MAX, and so ignored.
  constexpr uint64_t kBeyondStarts = uint64_t{1} << 63;
  const Track tables = OpaqueVideoTrack(TwoPictures());
  Track edited = tables;
  edited.edit_media_time = 40;
  const struct {
    const char* what;
    Bytes file;
    Numbers starts_ms;
    Numbers ends_ms;
    int64_t duration_ms;
    // The expected value is the duration divided by the number of samples. For the gap of 1.2 s
    // that is 1340 ms over four samples, or 335 ms; for the overlap it is 130 ms over four, or
    // 32.5 ms.
    int64_t frame_duration_100ns;
  } cases[] = {
      {"a gap of 1.2 s",
       Fragmented({0, 1270}),
       {0, 40, 1270, 1310},
       {40, 70, 1310, 1340},
       1340,
       3'350'000},
      {"an overlap", Fragmented({0, 60}), {0, 40, 60, 100}, {40, 70, 100, 130}, 130, 325'000},
      {"0 in every fragment",
       Fragmented({0, 0, 0}),
       {0, 40, 70, 110, 140, 180},
       {40, 70, 110, 140, 180, 210},
       210,
       350'000},
      {"at the previous sample",
       Fragmented({0, 40}),
       {0, 40, 70, 110},
       {40, 70, 110, 140},
       140,
       350'000},
      {"behind the previous sample, then a gap",
       Fragmented({0, 20, 1340}),
       {0, 40, 70, 110, 1340, 1380},
       {40, 70, 110, 140, 1380, 1410},
       1410,
       2'350'000},
      {"none",
       Fragmented({std::nullopt, std::nullopt}),
       {0, 40, 70, 110},
       {40, 70, 110, 140},
       140,
       350'000},
      {"a first that is not 0",
       Fragmented({90000, 91270}),
       {0, 40, 1270, 1310},
       {40, 70, 1310, 1340},
       1340,
       3'350'000},
      {"one before the first, then a gap",
       Fragmented({5000, 1000, 6270}),
       {0, 40, 70, 110, 1270, 1310},
       {40, 70, 110, 140, 1310, 1340},
       1340,
       2'233'333},
      {"some that no start can hold",
       Fragmented({0, UINT64_MAX, kBeyondStarts}),
       {0, 40, 70, 110, 140, 180},
       {40, 70, 110, 140, 180, 210},
       210,
       350'000},
      {"tables, then fragments that agree with them",
       Fragmented({70, 140}, tables),
       {0, 40, 70, 110, 140, 180},
       {40, 70, 110, 140, 180, 210},
       210,
       350'000},
      {"tables, then a gap",
       Fragmented({5000, 6270}, tables),
       {0, 40, 70, 110, 1340, 1380},
       {40, 70, 110, 140, 1380, 1410},
       1410,
       2'350'000},
      {"tables, then a gap, behind an edit",
       Fragmented({5000, 6270}, edited),
       {40, 80, 110, 150, 1380, 1420},
       {80, 110, 150, 180, 1420, 1450},
       1410,
       2'350'000},
  };
  // Some traces. In the overlap, 60 lies after the start at 40, so it is kept although that sample
  // lasts until 70. A time of 40 is not after 40, so the fragment begins at 70. Behind tables of
  // 70 ms, the first time, 5000, stands for 70, and 6270 therefore for 70 + 1270 = 1340.
  for (const auto& [what, file, starts_ms, ends_ms, duration_ms, frame_duration_100ns] : cases) {
    SCOPED_TRACE(what);
    PullClient client(SaveMovie(file));
    const mp4dmux_stream_format_tt format = client.GetFormat(0);
    // An edit delays the samples but does not lengthen the track: the last case lasts 1410 ms as a
    // stream, while the file lasts until its latest end, 1450 ms.
    EXPECT_EQ(Values(std::llround(format.duration_seconds * 1000),
                     format.format->video.frame_duration_100ns,
                     std::llround(client.GetFileInfo().duration * 1000)),
              Values(duration_ms, frame_duration_100ns, std::ranges::max(ends_ms)));
    // Both ways of delivery get a parser of their own over the same open file, and must report the
    // same times.
    for (const uint8_t on_request : {0, 1}) {
      client.NewParser({.pull_mode = on_request});
      const Sink& sink = Deliver(client, client.AddStream(0), on_request);
      EXPECT_EQ(StartsMs(sink), starts_ms) << int{on_request};
      EXPECT_EQ(EndsMs(sink), ends_ms) << int{on_request};
    }
  }
}

TEST(FragmentTimes, AreWhereSeeksByTimeGo) {
  const Bytes gap = Fragmented({0, 1270});
  const Bytes overlap = Fragmented({0, 60});
  const struct {
    // Refers to one of the two files above, which are thus not copied for each case.
    const Bytes& file;
    double seconds;
    // A seek goes to the first sample that starts at or after the time. In the gap, 0.5 s leads
    // forward to 1270 ms; 1.3 s lies within the sample that starts at 1270 but leads to the one at
    // 1310, whose key frame is the one at 1270.
    Numbers found;  // The decode number and start of the sample and of its key frame.
  } cases[] = {
      {gap, 0.5, {2, 1270, 2, 1270}},
      {gap, 1.3, {3, 1310, 2, 1270}},
      {overlap, 0.05, {2, 60, 2, 60}},
      {overlap, 0.09, {3, 100, 2, 60}},
  };
  for (const auto& [file, seconds, found] : cases) {
    PullClient client(SaveMovie(file));
    for (const uint8_t on_request : {0, 1}) {
      SCOPED_TRACE(testing::Message() << seconds << " " << int{on_request});
      client.NewParser({.pull_mode = on_request});
      Sink& sink = client.AddStream(0);
      const mp4dmux_seek_info_tt result = client.Seek({.time_seconds = seconds});
      EXPECT_EQ(Values(result.found_decode_number, ToMilliseconds(result.found_start_ticks),
                       result.key_decode_number, ToMilliseconds(result.key_start_ticks)),
                found);
      // Delivery begins with the key frame, not with the sample found, so the last two pictures
      // arrive in each of these cases.
      EXPECT_EQ(StartsMs(Deliver(client, sink, on_request)), Values(found[3], found[3] + 40));
    }
  }
}

TEST(FragmentTimes, OfEachTrackFollowItsOwnTfdts) {
  const Bytes movie =
      MovieFile({OpaqueVideoTrack(), AacTrack()}, {.movie_boxes = Mvex(Trex(1), Trex(2))});
  // Both tracks get the same samples but different decode times. The sound's begin at 3000, which
  // becomes its own zero, so 3500 stands for 500 ms.
  const std::vector<std::vector<TrackSample>> runs = {TwoPictures(), TwoPictures()};
  // The last fragment has no sound, and so does not lengthen it. The pictures' bit rate is that of
  // their six bytes over the 2.07 s of their time line.
  PullClient client(
      SaveMovie(Join(movie, MovieFragment(runs, {0, 3000}), MovieFragment(runs, {1270, 3500}),
                     MovieFragment({TwoPictures(), {}}, {2000, 9000}))));
  EXPECT_EQ(Values(std::llround(client.GetFormat(0).duration_seconds * 1000),
                   std::llround(client.GetFormat(1).duration_seconds * 1000),
                   std::llround(client.GetFileInfo().duration * 1000),
                   client.GetFormat(0).format->video.bit_rate),
            Values(2070, 570, 2070, 23));
  client.DeliverAll();
  EXPECT_EQ(StartsMs(client.sinks[0]), Values(0, 40, 1270, 1310, 2000, 2040));
  EXPECT_EQ(StartsMs(client.sinks[1]), Values(0, 40, 500, 540));
  EXPECT_EQ(EndsMs(client.sinks[1]), Values(40, 70, 540, 570));

  client.NewParser();
  client.AddStream(1);
  // A time of 0.2 s falls in the sound's gap and leads to the next start. A time of 0.55 s lies
  // behind the last start and leads to the last sample.
  for (const auto& [seconds, found] : {std::pair(0.2, 500), std::pair(0.55, 540)}) {
    EXPECT_EQ(ToMilliseconds(client.Seek({.stream = 1, .time_seconds = seconds}).found_start_ticks),
              found);
  }
}

TEST(FragmentTimes, OfThePushFamilyStayAndMatchThoseOfThePullFamily) {
  const Bytes file = Fragmented({0, 1270});
  PushClient push;
  push.Feed(file);
  // Using at() makes a missing sink throw here, before the plain index below is reached.
  EXPECT_EQ(StartsMs(push.sinks.at(0)), Values(0, 40, 1270, 1310));
  EXPECT_EQ(EndsMs(push.sinks[0]), Values(40, 70, 1310, 1340));
  PullClient pull(SaveMovie(file));
  pull.DeliverAll();
  // The two families agree here because these samples have no composition offsets, so they are
  // shown when they are decoded.
  EXPECT_EQ(StartsMs(pull.sinks.at(0)), StartsMs(push.sinks[0]));
}

// Deltas of 0 first, in the middle and last, and offsets that set apart the samples that share
// a decoding time. Decoded at 0, 0, 40, 80, 80 and 160 ms, shown at 0, 80, 40, 160, 120 and 200;
// the last sample lasts as long as the one before it, so the track lasts 240 ms.
Track SharedDecodingTimes() {
  return OpaqueVideoTrack({{{1}, 0, 0},
                           {{2}, 40, 80, false},
                           {{3}, 40, 0, false},
                           {{4}, 0, 80, false},
                           {{5}, 80, 40, false},
                           {{6}, 0, 40, false}});
}

TEST(SampleTimes, OfSamplesThatShareADecodingTimeAreKept) {
  PullClient client(SaveTracks({SharedDecodingTimes()}));
  const mp4dmux_stream_format_tt format = client.GetFormat(0);
  // 240 ms over six samples give 40 ms each: 400,000 units of 100 ns, or 1,080,000 ticks.
  EXPECT_EQ(
      Values(format.format->video.frame_duration_100ns, client.GetInfo(0).frame_duration_ticks,
             std::llround(format.duration_seconds * 1000)),
      Values(400'000, 1'080'000, 240));
  client.DeliverAll();
  EXPECT_EQ(StartsMs(client.sinks[0]), Values(0, 80, 40, 160, 120, 200));
  // The samples with a delta of 0 end where they start, at 0 and at 160. The last starts at 200
  // and takes over the 80 ms of the one before it, which gives 280.
  EXPECT_EQ(EndsMs(client.sinks[0]), Values(0, 120, 80, 160, 200, 280));

  client.NewParser();
  client.AddStream(0);
  // The fifth sample in decoding order, number 4, is shown at 120 ms. Those at 0, 40 and 80 are
  // shown before it, so its number in showing order is 3, and the only key frame is sample 0.
  const mp4dmux_seek_info_tt found = client.Seek({.time_seconds = 0.12});
  EXPECT_EQ(Values(found.found_decode_number, found.found_sample,
                   ToMilliseconds(found.found_start_ticks), found.key_decode_number),
            Values(4, 3, 120, 0));
}

TEST(SampleTimes, OfSamplesThatShareADecodingTimeReachThePushFamily) {
  PushClient client;
  client.Feed(MovieFile({SharedDecodingTimes()}));
  ASSERT_EQ(client.sinks.size(), 1U);
  EXPECT_EQ(client.GetFormat(0).format->video.frame_duration_100ns, 400'000);
  EXPECT_EQ(LastBytes(client.sinks[0]), Values(1, 2, 3, 4, 5, 6));
  // The push family reports decoding times, without the composition offsets, so two pairs of
  // samples share a start. The last one still lasts 80 ms and ends at 240.
  EXPECT_EQ(StartsMs(client.sinks[0]), Values(0, 0, 40, 80, 80, 160));
  EXPECT_EQ(EndsMs(client.sinks[0]), Values(0, 40, 80, 80, 160, 240));
}

// Two video tracks whose samples are one byte each.
const Bytes kEmptyMovie = MovieFile({OpaqueVideoTrack(), OpaqueVideoTrack()},
                                    {.movie_boxes = Mvex(Trex(1, 40, 1), Trex(2, 40, 1))});

// Where a fragment's media data begins.
struct Place {
  // Counted from the first byte of the "moof", as offsets are when no base offset is given.
  uint32_t in_fragment = 0;
  // Counted from the start of the file, as a base offset is.
  uint32_t in_file = 0;
};

// The places in the media data from which each track's samples are taken.
std::vector<Numbers> LocateSamples(const std::function<Bytes(Place)>& spell_parts) {
  // The parts need to know where the media begins, which depends on the size of the "moof" around
  // them. They are therefore spelled once with zeros just to be measured; the offsets have a fixed
  // width, so the size is the same the second time. The 8 bytes are the header of the "mdat".
  const auto in_fragment = static_cast<uint32_t>(Moof(spell_parts({})).size() + 8);
  const Place place = {in_fragment, static_cast<uint32_t>(kEmptyMovie.size() + in_fragment)};
  Bytes media(20);
  // Byte i has the value i, so the last byte of a delivered sample tells the place at which that
  // sample ends.
  std::iota(media.begin(), media.end(), 0);
  PullClient client(SaveMovie(Join(kEmptyMovie, Moof(spell_parts(place)), Box("mdat", media))));
  client.DeliverAll();
  return {LastBytes(client.sinks[0]), LastBytes(client.sinks[1])};
}

// Two samples with an offset of their own. Other tests pass a negative number as an unsigned one,
// which the demuxer has to read as signed.
Bytes RunAt(uint32_t offset) { return Trun(2, kTrunOffset, {offset}); }

TEST(FragmentData, EveryRunHasItsOwnOffsetOrFollowsTheLast) {
  EXPECT_EQ(LocateSamples([](Place at) {
              // The first two runs take bytes 1 and 2, then 8 and 9. The empty run must not move
              // the position to its offset of 0, so the run of one sample goes on at 10, and the
              // second track, which has no offset, at 11.
              return Join(Traf(Tfhd(1), RunAt(at.in_fragment + 1), RunAt(at.in_fragment + 8),
                               Trun(0, kTrunOffset, {0}), Trun(1)),
                          Traf(Tfhd(2), Trun(2)));
            }),
            (std::vector<Numbers>{{1, 2, 8, 9, 10}, {11, 12}}));
}

TEST(FragmentData, CountsFromTheBaseOffset) {
  EXPECT_EQ(LocateSamples([](Place at) {
              // The first track's base is byte 3: a run without an offset begins right there, and
              // an offset of 10 leads to 13. The second track's base is byte 9, and its offset of
              // -2 leads to 7.
              return Join(Traf(Tfhd(1, kTfhdBaseOffset, {0, at.in_file + 3}), Trun(2), RunAt(10)),
                          Traf(Tfhd(2, kTfhdBaseOffset, {0, at.in_file + 9}), RunAt(-2U)));
            }),
            (std::vector<Numbers>{{3, 4, 13, 14}, {7, 8}}));
}

// An offset of 3 from the start of the fragment would point into the "moof" itself, so it is
// counted from the end of the first track's data at 2, which gives 5. The next run counts from the
// same 2, so its 9 gives 11. The second case points behind the "moof" and is taken as it stands: 3
// and 4.
TEST(FragmentData, OfALaterTrackCountsFromTheEarlierDataUnlessItClearsTheFragment) {
  EXPECT_EQ(LocateSamples([](Place at) {
              return Join(Traf(Tfhd(1), RunAt(at.in_fragment)), Traf(Tfhd(2), RunAt(3), RunAt(9)));
            }),
            (std::vector<Numbers>{{0, 1}, {5, 6, 11, 12}}));
  EXPECT_EQ(LocateSamples([](Place at) {
              return Join(Traf(Tfhd(1), RunAt(at.in_fragment)),
                          Traf(Tfhd(2), RunAt(at.in_fragment + 3)));
            }),
            (std::vector<Numbers>{{0, 1}, {3, 4}}));
}

// Samples of an unknown track still take up room. The first part covers 2 + 3 bytes and the second
// 2 times 2, so the sample of track 1 lies at byte 9.
TEST(FragmentData, OfAnUnknownTrackIsPassedOver) {
  EXPECT_EQ(LocateSamples([](Place) {
              return Join(Traf(Tfhd(9), Trun(2, kTrunSizes, {2, 3})),
                          Traf(Tfhd(9, kTfhdSize, {2}), Trun(2)), Traf(Tfhd(1), Trun(1)));
            }),
            (std::vector<Numbers>{{9}, {}}));
}

// The last "moof" promises five samples, but the file ends before any media data, so only the two
// of the fragment before it count.
TEST(FragmentData, ThatHasNotBeenWrittenYetIsLeftOut) {
  PullClient client(SaveMovie(
      Join(kEmptyMovie, MovieFragment({CountedSamples(2)}), Moof(Traf(Tfhd(1), Trun(5))))));
  EXPECT_EQ(+client.GetFormat(0).sample_count, 2U);
}

// Flags of 0 mark a sync sample, but where the "trex" gives them, muxers mean nothing by them.
// Some muxers write each "moof" behind the media data that it describes.
Bytes FragmentBehind(uint64_t data_offset, uint32_t count) {
  // The base offset is spelled as two words of which the upper one is 0, so the data has to lie
  // within the first 4 GiB.
  return Moof(Traf(Tfhd(1, kTfhdBaseOffset, {0, static_cast<uint32_t>(data_offset)}), Trun(count)));
}

TEST(FragmentData, BehindTheMediaDataIsFoundAlsoInTheLastFragment) {
  // Skips the header of the "mdat" to reach its first byte, as does the 8 added to the size of
  // `front` below.
  const uint64_t first = kEmptyMovie.size() + 8;
  const Bytes front = Join(kEmptyMovie, Box("mdat", Bytes{1, 2}), FragmentBehind(first, 2));
  const Bytes file = Join(front, Box("mdat", Bytes{3}), FragmentBehind(front.size() + 8, 1));
  // Nothing, or boxes that hold no samples, may follow the last fragment. In both cases its data
  // has been written already and must be found.
  for (const Bytes& ending :
       {Bytes(), Box("free", Zeros(4)),
        Join(Box("skip"), Box("mfra", Box("mfro", FullHeader(0), U32(16))))}) {
    PullClient client(SaveMovie(Join(file, ending)));
    client.DeliverAll();
    EXPECT_EQ(LastBytes(client.sinks[0]), Values(1, 2, 3)) << ending.size();
  }
}

// A fragment counts as a whole or not at all. One byte before the end there is room for one sample
// but not for two, and a run of three that begins two bytes before the end takes the run behind it
// along. The last case points two bytes back from the "moof", into the media data of the fragment
// before.
TEST(FragmentData, OfTheLastFragmentIsLeftOutUnlessItsOffsetsPlaceItInTheFile) {
  const Bytes front = Join(kEmptyMovie, MovieFragment({CountedSamples(2)}));
  // Each is given where the file ends, and the number of samples that the track then has.
  using Spell = std::function<Bytes(uint32_t)>;
  const std::pair<Spell, uint32_t> cases[] = {
      {[](uint32_t end) { return FragmentBehind(end, 1); }, 2},
      {[](uint32_t end) { return FragmentBehind(end - 1, 2); }, 2},
      {[](uint32_t end) { return FragmentBehind(end - 1, 1); }, 3},
      {[](uint32_t end) {
         return Moof(Traf(Tfhd(1, kTfhdBaseOffset, {0, end - 2}), Trun(3), Trun(1)));
       },
       2},
      {[](uint32_t) { return Moof(Traf(Tfhd(1), Trun(1, kTrunOffset, {-2U}))); }, 3},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& [spell, count] = cases[i];
    // The size of the "moof" does not depend on the offset in it, so spelling it with 0 tells
    // where the file will end.
    const auto end = static_cast<uint32_t>(front.size() + spell(0).size());
    PullClient client(SaveMovie(Join(front, spell(end))));
    EXPECT_EQ(+client.GetFormat(0).sample_count, count) << i;
  }
}

// Flags for each sample come before a run's flags for its first sample, then those of the "tfhd",
// then those of the "trex". If only the "trex" gives them and they are 0, the first sample of each
// run is taken as the key frame, which gives 1, 0, 1 for runs of two and one. A 0 from a nearer
// place marks a key frame.
TEST(FragmentKeyFrames, FollowTheNearestFlagsUnlessTheTrackExtendsLeaveThemAtZero) {
  constexpr uint32_t kSync = kSyncSampleFlags;
  constexpr uint32_t kNonSync = kNonSyncSampleFlags;
  const struct {
    uint32_t trex_flags;
    Bytes part;
    Numbers keys;
  } cases[] = {
      {0, Traf(Tfhd(1), Trun(2), Trun(1)), {1, 0, 1}},
      {kSync, Traf(Tfhd(1), Trun(3)), {1, 1, 1}},
      {kSync, Traf(Tfhd(1, kTfhdFlags, {kNonSync}), Trun(3)), {0, 0, 0}},
      {kNonSync, Traf(Tfhd(1), Trun(1), Trun(2, kTrunFirstFlags, {kSync})), {0, 1, 0}},
      {kSync, Traf(Tfhd(1), Trun(4, kTrunFlags, {0x10000, kSync, 0x1000000, 0})), {0, 1, 0, 1}},
      {kNonSync, Traf(Tfhd(1), Trun(3, kTrunFlags, {kNonSync, 0, kNonSync})), {0, 1, 0}},
      {kNonSync, Traf(Tfhd(1, kTfhdFlags, {0}), Trun(3)), {1, 1, 1}},
      {kNonSync, Traf(Tfhd(1, kTfhdFlags, {0}), Trun(2, kTrunFirstFlags, {kNonSync})), {0, 1}},
  };
  for (const auto& [trex_flags, part, keys] : cases) {
    PullClient client(SaveMovie(
        Join(MovieFile({OpaqueVideoTrack()}, {.movie_boxes = Mvex(Trex(1, 40, 1, trex_flags))}),
             Moof(part), Box("mdat", Zeros(4)))));
    client.DeliverAll();
    EXPECT_EQ(KeyFlags(client.sinks[0]), keys);
  }
}

TEST(FragmentKeyFrames, AreFoundInEarlierFragments) {
  PullClient client(SaveMovie(Join(kEmptyMovie, MovieFragment({{{{1}}, {{2}}}}),
                                   MovieFragment({{{.data = {3}, .is_key = false}}}))));
  client.NewParser();
  const Sink& sink = client.AddStream(0);
  // The picture asked for is alone in the second fragment and is no key frame, so the search has
  // to go back to the last sample of the first fragment. Delivery then crosses from one fragment
  // into the next.
  EXPECT_EQ(+client.Seek({.sample = 2}).key_sample, 1U);
  client.Drain();
  EXPECT_EQ(LastBytes(sink), Values(2, 3));
}

// The first track's runs begin at byte 10 and then at byte 0, yet the bytes at 0 come first. Its
// sample of four bytes covers 2 to 5, and the other track's sample of three covers 4 to 6. They
// share two bytes, and each must still arrive in full, ending in 5 and in 6.
TEST(FileOrder, HoldsOverDecodingOrderAndOverlappingSamplesAreDeliveredWhole) {
  EXPECT_EQ(LocateSamples([](Place at) {
              return Join(
                  Traf(Tfhd(1), RunAt(at.in_fragment + 10), RunAt(at.in_fragment),
                       Trun(1, kTrunSizes, {4})),
                  Traf(Tfhd(2), Trun(2, kTrunOffset | kTrunSizes, {at.in_fragment + 4, 3, 1})));
            }),
            (std::vector<Numbers>{{0, 1, 5, 10, 11}, {6, 7}}));
}

// Chunk offsets (ISO/IEC 14496-12, 8.7.5) need not rise: here the first of three chunks is stored
// behind the second, and a sound track takes turns with it.
TEST(FileOrder, HoldsOverTheOrderOfChunksInBothWaysOfDelivery) {
  // Each track is copied because its chunks are rearranged here.
  for (Track track : {OpaqueVideoTrack(CountedSamples(6)), AacTrack(CountedSamples(6))}) {
    track.chunk_lengths = {2, 2, 2};
    // The second chunk is stored first, so samples 3 and 4 lie in front of 1 and 2 in the file.
    track.stored_chunks = {1, 0, 2};
    PullClient client(SaveTracks({track, AacTrack(CountedSamples(3, 10, 11))}));
    for (const uint8_t on_request : {0, 1}) {
      SCOPED_TRACE(testing::Message() << track.handler << " " << int{on_request});
      client.NewParser({.pull_mode = on_request});
      Sink& sink = client.AddStream(0);
      const auto deliver = [&] {
        // The same sink is used before and after the seek, so what it already holds must go first.
        sink.samples.clear();
        if (on_request) {
          while (sink.Request().value()) continue;
        } else {
          client.Drain();
        }
        return LastBytes(sink);
      };
      EXPECT_EQ(deliver(), Values(3, 4, 1, 2, 5, 6));
      // The samples keep their own times although they arrive in file order, so the starts are not
      // rising.
      EXPECT_EQ(StartsMs(sink), Values(80, 120, 0, 40, 160, 200));
      // A seek takes nothing that is stored before the sample it goes to.
      client.Seek({.sample = 0});
      // Samples 3 and 4 are stored before sample 1, so a seek to sample 0 leaves them out.
      EXPECT_EQ(deliver(), Values(1, 2, 5, 6));
    }
  }
}

TEST(FileOrder, OnRequestBeginsWithTheFirstSampleInTheFile) {
  Track track = OpaqueVideoTrack(CountedSamples(5));
  // Sample i is decoded at 40 * i and shown at 400 - 40 * i ms, so the last one in the file is
  // shown first. On request, delivery must not begin with that one.
  for (int32_t i = 0; i < 5; ++i) track.samples[i].composition_offset = 80 * (5 - i);
  PullClient client(SaveTracks({track}));  // Shown last to first.
  client.NewParser({.pull_mode = 1});
  Sink& sink = client.AddStream(0);
  while (sink.Request().value()) continue;
  EXPECT_EQ(LastBytes(sink), Values(1, 2, 3, 4, 5));
}

TEST(AdpcmChunks, AreAsLargeAsTheirPackets) {
  // The name of the format contains a zero byte, so its length has to be given; it would end after
  // two characters otherwise.
  const Bytes entry = SoundEntry({"ms\0\x11", 4}, 1, 1, 8000, U32s(505, 256, 256, 2));
  // Each packet of 256 bytes holds 505 frames. The first chunk is two packets, 512 bytes and 1010
  // frames, and the second is one.
  const std::vector<TrackSample> chunks = {{Bytes(512, 1), 1010}, {Bytes(256, 2), 505}};
  PullClient client(
      SaveTracks({PcmTrack(entry, chunks, 8000), OpaqueVideoTrack(CountedSamples(2))}));
  client.DeliverAll();
  EXPECT_EQ(client.sinks[0].GetData(), DataOf(chunks));
  // The pictures arrive intact too, which they would not if the sizes of the sound chunks were
  // wrong and read into their data.
  EXPECT_EQ(LastBytes(client.sinks[1]), Values(1, 2));
}

// Uncompressed sound whose samples hold many frames each, as "stsz" and "stts" tell, in chunks of
// several samples. Each chunk is delivered whole.
struct PacketedSound {
  const char* name;
  Track track;
  Numbers chunk_sizes;
  Numbers starts_ms;
  // The sample count that the stream must report: it counts frames of sound, not the entries of
  // the size table.
  uint64_t frames;
  double seconds;
  uint32_t seek_frame;
  Numbers seek_answer;  // The decode numbers of the frame and of its chunk's first, and the start.
};

std::vector<PacketedSound> PacketedSounds() {
  // Sample i is sizes[i] bytes of the value i + 1, and lasts frames[i].
  const auto make = [](const Bytes& entry, const Words& sizes, const Words& frames,
                       std::vector<uint32_t> chunk_lengths) {
    Track track = SoundTrack(entry);
    track.time_scale = 8000;
    for (size_t i = 0; i < sizes.size(); ++i) {
      track.samples.push_back({Bytes(sizes[i], static_cast<uint8_t>(i + 1)), frames[i]});
    }
    // The number of samples in each chunk; it decides how much is delivered at a time.
    track.chunk_lengths = std::move(chunk_lengths);
    // No two neighbours differ, so all sizes are equal and one constant can replace the table of
    // sizes.
    track.has_constant_size = std::ranges::adjacent_find(sizes, std::not_equal_to()) == sizes.end();
    return track;
  };
  // 20 ms of A-law a sample, and a constant size.
  const Track alaw = make(SoundEntry("alaw", 0, 1, 8000), Words(7, 160), Words(7, 160), {2, 3, 2});
  // 16-bit stereo, four bytes a frame, and a table of sizes.
  const Track twos =
      make(SoundEntry("twos", 0, 2, 8000), {400, 880, 40, 1560}, {100, 220, 10, 390}, {2, 2});
  // 505 frames in each packet of 256 bytes.
  const Track adpcm = make(SoundEntry({"ms\0\x11", 4}, 1, 1, 8000, U32s(505, 256, 256, 2)),
                           Words(3, 256), Words(3, 505), {2, 1});
  // For A-law, the chunks hold 2, 3 and 2 samples of 160 bytes and frames, so they begin at frames
  // 0, 320 and 800, or 0, 40 and 100 ms. Frame 500 lies in the second, whose first frame is 320.
  // Frame 319 of "twos" is the last of its first chunk, and frame 1010 of the ADPCM sound is the
  // first of its second; both try the border between chunks.
  return {
      {"alaw", alaw, {320, 480, 320}, {0, 40, 100}, 1120, 0.14, 500, {500, 320, 40}},
      {"twos", twos, {1280, 1600}, {0, 40}, 720, 0.09, 319, {319, 0, 0}},
      {"adpcm", adpcm, {512, 256}, {0, 126}, 1515, 0.189375, 1010, {1010, 1010, 126}},
  };
}

Bytes JoinedMedia(const Track& track) {
  Bytes media;
  // Decoding order is also file order here, as the chunks are stored in turn, so this is what the
  // sink must have gathered.
  for (const TrackSample& sample : track.samples) media = Join(media, sample.data);
  return media;
}

Numbers Sizes(const Sink& sink) {
  return Each(sink, [](const Sample& sample) { return sample.data.size(); });
}

TEST(PacketedPcm, IsIndexedByTheBytesOfEachChunk) {
  for (const PacketedSound& sound : PacketedSounds()) {
    SCOPED_TRACE(sound.name);
    PullClient client(SaveTracks({sound.track}));
    EXPECT_EQ(+client.GetFormat(0).sample_count, sound.frames);
    EXPECT_DOUBLE_EQ(+client.GetFormat(0).duration_seconds, sound.seconds);
    EXPECT_DOUBLE_EQ(+client.GetFileInfo().duration, sound.seconds);

    client.DeliverAll();
    EXPECT_EQ(Sizes(client.sinks[0]), sound.chunk_sizes);
    EXPECT_EQ(StartsMs(client.sinks[0]), sound.starts_ms);
    EXPECT_EQ(client.sinks[0].GetJoinedData(), JoinedMedia(sound.track));

    // The parser is made by a direct call because the settings are written back to, and the buffer
    // size is read from them afterwards.
    mp4dmux_parser_settings settings = {};
    client.parser = mp4DemuxNewParser(client.instance, &settings);
    // The largest chunk has to fit whole: for A-law that is 480 + 16384 = 16864 bytes.
    EXPECT_EQ(+settings.buffer_size, std::ranges::max(sound.chunk_sizes) + 16384);
    client.AddStream(0);
    const mp4dmux_seek_info_tt found = client.Seek({.sample = sound.seek_frame});
    // The frame asked for is found exactly, but the start is that of its chunk, since delivery
    // cannot begin within one: frame 500 gives 40 ms, not 62.5.
    EXPECT_EQ(Values(found.found_decode_number, found.key_decode_number,
                     ToMilliseconds(found.found_start_ticks)),
              sound.seek_answer);
  }
}

// Sizes and starts are checked beside the joined bytes, because the bytes alone would also match
// if the chunks were cut at other places.
TEST(PacketedPcm, ReachesThePushFamilyInTheSameChunks) {
  for (const PacketedSound& sound : PacketedSounds()) {
    SCOPED_TRACE(sound.name);
    PushClient client;
    client.Feed(MovieFile({sound.track}));
    ASSERT_EQ(client.sinks.size(), 1U);
    EXPECT_EQ(Sizes(client.sinks[0]), sound.chunk_sizes);
    EXPECT_EQ(StartsMs(client.sinks[0]), sound.starts_ms);
    EXPECT_EQ(client.sinks[0].GetJoinedData(), JoinedMedia(sound.track));
  }
}

}  // namespace
