/*
 * Tests how a .vlk list of movie files is opened, delivered and sought in as one long input. The
 * fixture writes two movies and a list that names them; some tests save other files under the same
 * names or remove one, and the list then refers to whatever is on disk. A typical test opens the
 * list with a PullClient, makes a parser, adds a sink for a stream and drains it, in that order. A
 * sink keeps what it got before a seek, so later expectations include the earlier samples.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "support/memory_source.h"
#include "support/pull_testing.h"

namespace {

namespace fs = std::filesystem;

std::string SaveList(const std::string& text, const std::string& name = "list.vlk") {
  return SaveFile(name, Text(text));
}

// Samples 1 to 3 are in one file, and the much larger 4 and 5 in another.
class FileListTest : public testing::Test {
 protected:
  // Its last sample is followed by media data that nothing refers to.
  const Bytes first_ =
      Join(MovieFile({OpaqueVideoTrack(CountedSamples(3))}), Box("mdat", Zeros(99)));
  const Bytes second_ = MovieFile({OpaqueVideoTrack(CountedSamples(2, 200000, 4))});
  // Members are initialised in the order of their declaration, so the movies have to stand before
  // the paths that save them.
  const std::string first_path_ = SaveFile("x.mp4", first_);
  const std::string second_path_ = SaveFile("y.mp4", second_);
  // The signature line comes first. A name ends at its semicolon, so the remark and the carriage
  // return are no part of the second one.
  const std::string list_ = SaveList("XMP4\nx.mp4;\ny.mp4;remark\r\n");
};

TEST_F(FileListTest, SumsTheFilesAndDeliversOneAfterTheOther) {
  PullClient client(list_);
  const file_info_struct info = client.GetFileInfo();
  EXPECT_EQ(Values(info.stream_count, info.total_size, client.GetFormat(0).sample_count,
                   client.GetInfo(0).sample_count),
            Values(1, first_.size() + second_.size(), 5, 5));
  // Five samples of 40 ms: 0.12 s from the first file and 0.08 s from the second.
  EXPECT_DOUBLE_EQ(info.duration, 0.2);
  EXPECT_DOUBLE_EQ(client.GetFormat(0).duration_seconds, 0.2);

  mp4dmux_parser_settings settings{};
  client.parser = mp4DemuxNewParser(client.instance, &settings);
  // The largest sample, of 200000 bytes, is in the second file, so the size must take in all files
  // before the first is delivered. The plus hands EXPECT_EQ a copy instead of a reference to the
  // field.
  EXPECT_EQ(+settings.buffer_size, 200000U + 16384);
  const Sink& sink = client.AddStream(0);
  client.Drain();
  ASSERT_EQ(LastBytes(sink), Values(1, 2, 3, 4, 5));
  // Start times begin again at 0 with the second file, whereas sample numbers run on.
  EXPECT_EQ(StartsMs(sink), Values(0, 40, 80, 0, 40));
  // Positions count from the start of the list, including the unused end of the first file. The
  // last sample ends the second file, so it begins 200000 bytes before the total.
  EXPECT_EQ(+sink.samples[4].info.position, info.total_size - 200000);
}

TEST_F(FileListTest, SeeksBySampleOverAllFilesAndByTimeWithinOne) {
  PullClient client(list_);
  client.NewParser();
  const Sink& sink = client.AddStream(0);
  // Sample 3 is the first of the second file and so chooses that file; 0.04 s is then counted from
  // its start and leads to sample 4. The ticks are those of a 27 MHz clock: 0.04 * 27000000 =
  // 1080000.
  const mp4dmux_seek_info_tt result = client.Seek({.sample = 3, .time_seconds = 0.04});
  EXPECT_EQ(Values(result.found_sample, result.key_decode_number, result.found_start_ticks),
            Values(4, 4, 1080000));
  client.Drain();
  // Sample 0 chooses the first file, and a time far past its end stops at its last sample, 2,
  // without running over into the second.
  EXPECT_EQ(+client.Seek({.sample = 0, .time_seconds = 9}).found_sample, 2U);
  client.Drain();
  EXPECT_EQ(LastBytes(sink), Values(5, 3, 4, 5));
}

TEST_F(FileListTest, MatchesStreamsByTrackId) {
  Track video = OpaqueVideoTrack(CountedSamples(1, 10, 1));
  Track sound = PcmTrack(SoundEntry("twos", 0, 1, 48000), {{.data = {1, 2}, .duration = 1}});
  video.id = 7;
  sound.id = 8;
  // Takes the place of the fixture's file under the same name, so list_ needs no change.
  SaveFile("x.mp4", MovieFile({video, sound}));
  SaveFile("y.mp4", MovieFile({sound, video}));
  PullClient client(list_);
  client.DeliverAll({.convert_pcm = 1});
  EXPECT_EQ(client.sinks[0].GetJoinedData(), Bytes(20, 1));
  // The samples are stored big-endian as 1, 2 and converted to 2, 1, once from each file, although
  // the sound is the second track in one and the first in the other.
  EXPECT_EQ(client.sinks[1].GetJoinedData(), (Bytes{2, 1, 2, 1}));

  SaveFile("y.mp4", MovieFile({video}));
  PullClient lacking(list_);
  // The second file has no track 8 for stream 1. Opening the list says nothing about it; making
  // the parser fails.
  EXPECT_EQ(lacking.NewParser(), 0);
  EXPECT_EQ(lacking.messages, Messages{"Unable to attach dummy deliverer to stream 1"});
}

// A list is delivered as one stream, which the AMR header begins once.
TEST_F(FileListTest, GivesTheAmrHeaderOnceInFrontOfItsStream) {
  const std::vector<TrackSample> frames = {{.data = Hex("3c 11"), .duration = 20},
                                           {.data = Hex("3c 22"), .duration = 20}};
  const std::pair<Bytes, Bytes> cases[] = {{SoundEntry("samr", 0, 1, 8000), Text("#!AMR\n")},
                                           {SoundEntry("sawb", 0, 1, 16000), Text("#!AMR-WB\n")}};
  const Bytes& first = frames[0].data;
  const Bytes& second = frames[1].data;
  for (const auto& [entry, header] : cases) {
    const Bytes file = MovieFile({SoundTrack(entry, frames)});
    SaveFile("x.mp4", file);
    SaveFile("y.mp4", file);
    PullClient single(SaveMovie(file));
    single.DeliverAll({.amr_header = 1});
    const Bytes stream = single.sinks[0].GetJoinedData();
    ASSERT_EQ(stream, Join(header, first, second));

    for (const Sink::Mode mode : {Sink::Mode::kDirect, Sink::Mode::kCollecting}) {
      PullClient client(list_);
      client.DeliverAll({.amr_header = 1}, mode);
      const Sink& sink = client.sinks[0];
      EXPECT_EQ(sink.GetJoinedData(), Join(stream, first, second));
      // The third delivery is the bare frame: no header in front of it, nor as an entry of its
      // own.
      EXPECT_EQ(sink.GetData().at(2), first);
      EXPECT_EQ(StartsMs(sink), Values(0, 20, 0, 20));
      EXPECT_EQ(+sink.samples.at(2).info.flags, +single.sinks[0].samples.at(0).info.flags);
    }

    // Where the stream begins in the second file, the header comes there, and not again.
    const std::pair<int64_t, Bytes> seeks[] = {{2, Join(header, first, second, first, second)},
                                               {3, Join(header, second, first, second)}};
    for (const auto& [sample, expected] : seeks) {
      PullClient client(list_);
      client.NewParser({.amr_header = 1});
      const Sink& sink = client.AddStream(0);
      client.Seek({.sample = sample});
      client.Drain();
      client.Seek({.sample = 2});
      client.Drain();
      EXPECT_EQ(sink.GetJoinedData(), expected) << sample;
    }
  }
}

TEST_F(FileListTest, FailsWhenTheNextFileIsGoneAndRecoversByASeek) {
  PullClient client(list_);
  client.NewParser();
  const Sink& sink = client.AddStream(0);
  // The parser exists already, but the second file is opened when delivery gets there, so its
  // removal shows up in the middle of the stream.
  fs::remove(second_path_);
  EXPECT_EQ(Steps(client).back(), MP4DMUX_FAILED);
  EXPECT_EQ(client.Step(), MP4DMUX_FAILED);
  EXPECT_EQ(client.messages, Messages{"Unable to open file " + second_path_});

  SaveFile("y.mp4", second_);
  // The same parser goes on after its failure: samples 4 and 5 join the three delivered before.
  client.Seek({.sample = 3});
  client.Drain();
  EXPECT_EQ(LastBytes(sink), Values(1, 2, 3, 4, 5));
}

TEST_F(FileListTest, IsForgottenByClosing) {
  PullClient client(list_);
  client.DeliverAll();
  mp4DemuxClose(client.instance);
  mp4DemuxClose(client.instance);
  // The second close does nothing, and the one block left is the instance's own.
  EXPECT_EQ(client.blocks.size(), 1U);

  ASSERT_EQ(client.Open(first_path_), 0);
  EXPECT_EQ(+client.GetFileInfo().total_size, first_.size());
  client.DeliverAll();
  EXPECT_EQ(client.parser, 1);
  EXPECT_EQ(LastBytes(client.sinks[1]), Values(1, 2, 3));
}

TEST_F(FileListTest, TakesNamesAsTheyStandIfTheFirstHasAFolder) {
  MemorySource source(first_);
  // The slash in the first name keeps the list's folder off all names, even off "c", which has
  // none. A name ends at the last semicolon of its line, so it may contain others.
  PullClient client(SaveList("XMP4 1.0\nmedia/a;b;\nc;\n", "list.VLK"), source.GetSettings());
  EXPECT_EQ(source.opened_names, (Messages{"media/a;b", "c"}));
  EXPECT_EQ(+client.GetFileInfo().total_size, 2 * first_.size());
}

TEST_F(FileListTest, ExplainsWhatIsWrongWithAList) {
  // The lists are all written while this table is built, so they need different names. Without a
  // semicolon the line break stays in the name, as the message shows, and a list inside a list is
  // refused.
  const std::pair<std::string, Messages> cases[] = {
      {"missing.vlk", {"VLK file not found"}},
      {SaveList("", "empty.vlk"), {"Invalid VLK file"}},
      {SaveList("XMP3\nx.mp4;\n", "signature.vlk"), {}},
      {SaveList("XMP4\n", "nameless.vlk"), {}},
      {SaveList("XMP4\nx.mp4\n", "unended.vlk"),
       {"Unable to get the file size of file " + first_path_ + "\n"}},
      {SaveList("XMP4\n" + std::string(1020, 'x') + ";\n", "long.vlk"),
       {"Unable to handle filename length"}},
      {SaveList("XMP4\nx.mp4;\nnested.vlk;\n", "nested.vlk"), {"Unknown file type"}},
      {SaveList("XMP4\nx.mp4;\n", "mixed.Vlk"), {"Unknown file type"}},
  };
  // One client serves for all cases, so a failed open must leave it ready for the next.
  PullClient client;
  for (const auto& [path, messages] : cases) {
    EXPECT_EQ(client.Open(path), 1) << path;
    EXPECT_EQ(client.TakeMessages(), messages) << path;
    EXPECT_EQ(client.blocks.size(), 1U) << path;
  }
}

}  // namespace
