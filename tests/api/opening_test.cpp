// Making an instance, and reaching one file in each of the ways there are.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "support/memory_source.h"
#include "support/pull_testing.h"

namespace {

using Form = MemorySource::Form;

// Exercises the making of an instance and the opening and reading of one file: by name, through
// two shapes of application callbacks, and through a source whose position is shared with the
// application. Tests of refusal compare the client's whole list of messages, so a surplus message
// fails them too. Tests of delivery open a client, give it a parser and a stream, then step or
// drain into a sink and compare what arrived. The two constants are shared and stay unchanged:
// three samples of 10 bytes numbered 1 to 3, and a movie that ends with those 30 bytes.
const std::vector<TrackSample> kSamples = CountedSamples(3);
const Bytes kMovie = MovieFile({OpaqueVideoTrack(kSamples)});

// The settings must pass mp4DemuxNew, because the failure expected here is the 1 that the open
// call returns.
Messages MessagesOfFailedOpen(const std::string& name, const mp4dmux_settings& settings = {}) {
  PullClient client(settings);
  EXPECT_EQ(client.Open(name), 1);
  return client.messages;
}

TEST(NewInstance, RefusesIncompleteSettings) {
  Application application;
  // Checks what the refusals have in common: no instance, and no block of the application still
  // held. Taking the messages also empties the list, so one application can serve the cases in
  // turn.
  const auto messages_of = [&](const mp4dmux_settings* settings) {
    EXPECT_EQ(mp4DemuxNew(Application::GetCallback, &application, settings), nullptr);
    EXPECT_TRUE(application.blocks.empty());
    return application.TakeMessages();
  };
  EXPECT_EQ(messages_of(nullptr), Messages{"Invalid settings parameter"});

  MemorySource source(kMovie);
  // These settings hold complete callbacks, and a record is added to them. The refusals below
  // therefore show that a record, once present, is judged in place of the callbacks.
  mp4dmux_settings settings = source.GetSettings(Form::kCallbacks);
  mp4dmux_external_io_tt record = *source.GetSettings(Form::kRecord).external_io_record;
  settings.external_io_record = &record;
  record.pfn_zv_external_close = nullptr;
  EXPECT_EQ(messages_of(&settings), Messages{"Invalid external I/O settings parameter"});
  // The close function is still missing, yet the message now speaks of opening, so the open
  // function is checked first.
  record.pfn_zv_external_open = nullptr;
  EXPECT_EQ(messages_of(&settings), Messages{"Invalid external I/O open settings parameter"});

  // Without the record the callbacks count again, and they are checked in the same order.
  settings.external_io_record = nullptr;
  settings.mp4_external_read_callback = nullptr;
  EXPECT_EQ(messages_of(&settings), Messages{"Invalid external I/O settings parameter"});
  settings.mp4_external_open_callback = nullptr;
  EXPECT_EQ(messages_of(&settings), Messages{"Invalid external I/O open settings parameter"});
}

TEST(NewInstance, UsesTheAllocatorOnlyAsAPair) {
  // Hides one half of the pair, so whatever allocation function the application still offers has
  // to go unused. A lambda without captures converts to the C function pointer.
  const mp4dmux_get_callback_tt without_free = [](void* app, const char* name) {
    return std::string_view(name) == "free_ex" ? nullptr : Application::GetCallback(app, name);
  };
  // The second element is a null pointer, for an application that offers no lookup at all. The
  // application is made anew in each round, so its count starts at zero.
  for (const mp4dmux_get_callback_tt get_callback : {without_free, mp4dmux_get_callback_tt()}) {
    Application application;
    const mp4dmux_settings settings{};
    mp4dmux_instance_tt* instance = mp4DemuxNew(get_callback, &application, &settings);
    // A failed open must leave the instance usable, since the same one opens a real file next.
    EXPECT_EQ(mp4DemuxOpen(instance, nullptr, "missing.mp4"), 1);
    EXPECT_EQ(mp4DemuxOpen(instance, nullptr, SaveMovie(kMovie).c_str()), 0);
    mp4DemuxFree(instance);
    EXPECT_EQ(application.allocation_count, 0U);
  }
}

TEST(Opening, RefusesBadNames) {
  EXPECT_EQ(MessagesOfFailedOpen(""), Messages{"Invalid filename parameter"});
  EXPECT_EQ(MessagesOfFailedOpen("missing.mp4"),
            Messages{"Unable to get the file size of file missing.mp4"});

  const std::string path = SaveMovie(kMovie);
  // Repeated slashes at the front of an absolute path mean the same as one, so padding gives a
  // longer name for the same file. A path of 40 characters gets 983 slashes and comes to 1023, the
  // longest name accepted; one more slash is refused.
  const std::string longest = std::string(1023 - path.size(), '/') + path;
  EXPECT_EQ(MessagesOfFailedOpen("/" + longest), Messages{"Unable to handle filename length"});
  PullClient client(longest);
  EXPECT_EQ(client.Open(path), 1);
  EXPECT_EQ(client.messages, Messages{"A file is already open"});
  // The refused second open has not disturbed the file that was open before it.
  EXPECT_EQ(+client.GetFileInfo().stream_count, 1U);
}

TEST(Opening, RefusesFilesWithNothingToDeliver) {
  // Builds a movie whose track has no samples of its own, so that anything to deliver would have
  // to come from the fragment behind it.
  const auto fragmented = [](const Bytes& extends, const Bytes& part) {
    return Join(MovieFile({OpaqueVideoTrack()}, {.movie_boxes = extends}), Moof(part),
                Box("mdat", Zeros(10)));
  };
  // Whatever the reason, the message is the same, hence the name of the case in the output. The
  // "jpeg" entry is refused here although the push family delivers a track of that format.
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"no movie", Box("mdat", Zeros(10))},
      {"cut movie", First(kMovie, 200)},
      {"no track", MovieFile({})},
      {"no sample", MovieFile({OpaqueVideoTrack()})},
      {"unknown codec", MovieFile({{.entries = {VisualEntry("jpeg", 8, 8)}, .samples = kSamples}})},
      {"no duration", fragmented({}, Traf(Tfhd(1, kTfhdDescription | kTfhdSize, {1, 1}), Trun(1)))},
      {"no fragment header", fragmented(Mvex(Trex(1)), Traf(Trun(1)))},
      {"more samples than bytes", fragmented(Mvex(Trex(1)), Traf(Tfhd(1), Trun(1'000'001)))},
  };
  for (const auto& [name, file] : cases) {
    EXPECT_EQ(MessagesOfFailedOpen(SaveMovie(file)), Messages{"Unknown file type"}) << name;
  }
}

TEST(Opening, NeverUsesTheWideCharacterCallbacks) {
  MemorySource source(kMovie);
  mp4dmux_settings settings = source.GetSettings(Form::kCallbacks);
  // A wide open callback is enough for mp4DemuxNew, which refuses settings that have neither. The
  // gap shows when a file is opened, and the search for a file type then fails as well.
  settings.mp4_external_open_callback = nullptr;
  settings.mp4_external_open_callbackW = [](void*, const wchar_t*) { return 1; };
  EXPECT_EQ(MessagesOfFailedOpen("a", settings),
            (Messages{"Invalid mp4_external_open_callback function pointer", "Unknown file type"}));

  mp4dmux_external_io_tt record = *source.GetSettings(Form::kRecord).external_io_record;
  record.pfn_zv_external_open = nullptr;
  record.pfn_zv_external_openW = [](void*, const wchar_t*, void**) { return 0; };
  // With the record set, the message names the record's function and no longer the callback.
  settings.external_io_record = &record;
  EXPECT_EQ(MessagesOfFailedOpen("a", settings),
            (Messages{"Invalid pfn_zv_external_open function pointer", "Unknown file type"}));
}

TEST(Opening, LeavesOutStreamsFromThe65thAndTracksFromThe256th) {
  const Track video = OpaqueVideoTrack(CountedSamples(1));
  // The limit on streams drops the surplus and does not make the open fail.
  EXPECT_EQ(+PullClient(SaveTracks(std::vector(65, video))).GetFileInfo().stream_count, 64U);

  // Hint tracks yield no streams but count as tracks. The two video tracks are therefore the 255th
  // and 256th, and just the first of them is listed.
  std::vector<Track> tracks(254, {.handler = "hint", .entries = {SampleEntry("rtp ")}});
  tracks.insert(tracks.end(), 2, video);
  PullClient client(SaveTracks(tracks));
  EXPECT_EQ(Values(client.GetFileInfo().stream_count, client.GetFormat(0).stream_id),
            Values(1, 255));
}

TEST(Opening, StopsAtTheFirstMediaDataIfAsked) {
  // Three samples are listed in the movie box and three more in a fragment behind the first media
  // data, so the sample count tells how far the opening has read.
  const std::string extended =
      SaveMovie(Join(MovieFile({OpaqueVideoTrack(kSamples)}, {.movie_boxes = Mvex(Trex(1))}),
                     MovieFragment({kSamples})));
  EXPECT_EQ(+PullClient(extended).GetFormat(0).sample_count, 6U);
  EXPECT_EQ(+PullClient(extended, {.demuxer_option = 1}).GetFormat(0).sample_count, 3U);
}

TEST(ExternalIo, DeliversTheSameThroughEveryFormAndAnyReadSize) {
  const std::vector<TrackSample> samples = CountedSamples(5, 40000);
  for (const Form form : MemorySource::kForms) {
    // A source that hands out at most 7 bytes at a time forces the demuxer to go on after short
    // reads; the other value sets no practical limit.
    for (const uint32_t largest_read : {7U, UINT32_MAX}) {
      // With the movie box last, opening has to get past 200,000 bytes of media data to find it.
      MemorySource source(MovieFile({OpaqueVideoTrack(samples)}, {.is_movie_last = true}));
      source.largest_read = largest_read;
      mp4dmux_settings settings = source.GetSettings(form);
      settings.open_buffer_size = 16;
      PullClient client("name", settings);
      EXPECT_EQ(+client.GetFileInfo().total_size, source.bytes.size());
      client.DeliverAll();
      EXPECT_TRUE(client.sinks[0].GetData() == DataOf(samples));
      // This is a list of two equal names, not a pair of values. In the splitter form the source
      // is handed over already open, so no name is passed to it.
      EXPECT_EQ(source.opened_names, Messages(form == Form::kSplitter ? 0 : 2, "name"));
      // Closing comes before the client is destroyed, to show that the close call itself gives
      // back the handles.
      mp4DemuxClose(client.instance);
      EXPECT_EQ(source.GetOpenCount(), 0U);
    }
  }
}

TEST(SplitterMode, NeedsNoNameAndFollowsASourceThatWasMovedOrReplaced) {
  const std::vector<TrackSample> samples = CountedSamples(40, 10000);
  MemorySource source(MovieFile({OpaqueVideoTrack(samples)}));
  // Holds the same bytes, so the delivery can be compared as one stream although its source
  // changes midway.
  MemorySource replacement(source.bytes);
  PullClient client(source.GetSettings(Form::kSplitter));
  ASSERT_EQ(mp4DemuxOpen(client.instance, nullptr, nullptr), 0);
  // The position is shared with the application, which moves it here. A parser made afterwards has
  // to find its own place again.
  source.splitter_position = 77;
  client.NewParser();
  const Sink& sink = client.AddStream(0);
  client.Step();

  // After the first step the parser relies on where it left the source. The call below tells it
  // that the position has changed; a null source keeps the present one.
  source.splitter_position = 77;
  ASSERT_EQ(mp4DemuxSetFirstSplitRead(client.instance, client.parser, nullptr), 0);
  ASSERT_EQ(mp4DemuxSleepParser(client.instance, client.parser), 0);  // Does nothing here.
  for (int i = 0; i < 10; ++i) client.Step();
  ASSERT_EQ(mp4DemuxSetFirstSplitRead(client.instance, client.parser, &replacement), 0);
  client.Drain();
  EXPECT_TRUE(sink.GetData() == DataOf(samples));
  // The 400,000 bytes are enough that reading is not finished when the source is exchanged.
  EXPECT_GT(replacement.reads.count, 0U);
}

TEST(LargeFile, IsReadAndSoughtAbove4GiB) {
  // The movie's offsets include these 5 GiB, but the bytes in memory do not. Source and file each
  // insert the gap before the last 30 bytes, which are the three samples.
  constexpr uint64_t kGap = uint64_t{5} << 30;
  MemorySource source(MovieFile({OpaqueVideoTrack(kSamples)}, {.gap = kGap}));
  source.gap_start = source.bytes.size() - 30;
  source.gap_size = kGap;
  const std::string sparse = SaveMovie(First(source.bytes, source.gap_start));
  // Enlarging the file leaves a hole that reads as zeros and needs no room on file systems with
  // sparse files. Appending then puts the samples behind it.
  std::filesystem::resize_file(sparse, source.gap_start + kGap);
  std::ofstream(sparse, std::ios::app)
      .write(reinterpret_cast<char*>(&source.bytes[source.gap_start]), 30);

  // The first settings read the sparse file itself, the others the source in memory.
  for (const mp4dmux_settings& settings :
       {mp4dmux_settings(), source.GetSettings(Form::kCallbacks), source.GetSettings(Form::kRecord),
        source.GetSettings(Form::kSplitter)}) {
    PullClient client(sparse, settings);
    EXPECT_EQ(+client.GetFileInfo().total_size, source.bytes.size() + kGap);
    client.NewParser();
    const Sink& sink = client.AddStream(0);
    client.Seek({.sample = 1});
    client.Drain();
    ASSERT_EQ(LastBytes(sink), Values(2, 3));
    // The seek goes to index 1, the second sample, which lies 10 bytes behind the end of the gap.
    EXPECT_EQ(+sink.samples[0].info.position, source.gap_start + kGap + 10);
  }
  // Once more without a seek, so the first sample too is reached across the gap.
  PullClient client(sparse);
  client.DeliverAll();
  EXPECT_EQ(LastBytes(client.sinks[0]), Values(1, 2, 3));
}

TEST(GrowingFile, EndsWithoutTheCutSampleAndGoesOnAfterASeek) {
  // Of the 30 bytes of samples 15 remain: the first sample whole and half of the second, which
  // must not be delivered.
  const std::string path = SaveMovie(First(kMovie, kMovie.size() - 15));
  MemorySource source(LoadFile(path));
  PullClient plain(path);
  PullClient external(path, source.GetSettings());
  for (PullClient* client : {&plain, &external}) {
    client->DeliverAll();
    EXPECT_EQ(LastBytes(client->sinks[0]), Values(1));
  }

  // The assignment inside the argument lets the file on disk and the source in memory grow
  // together.
  SaveFile(std::filesystem::path(path).filename(), source.bytes = kMovie);
  EXPECT_EQ(mp4DemuxUpdateFilesize(plain.instance, 1, 0), 0);
  // A plain file is measured again when the size is 0, but an external source has to be told its
  // size.
  EXPECT_EQ(mp4DemuxUpdateFilesize(external.instance, 1, 0), 1);
  EXPECT_EQ(external.messages, Messages{"Invalid 0 file size"});
  EXPECT_EQ(mp4DemuxUpdateFilesize(external.instance, 1, kMovie.size()), 0);
  for (PullClient* client : {&plain, &external}) {
    // Growth alone does not revive a parser that has reached the end: the step still gives 0 until
    // a seek follows.
    EXPECT_EQ(Values(client->GetFileInfo().total_size, client->Step()), Values(kMovie.size(), 0));
    client->Seek({.sample = 1});
    client->Drain();
    // The sink kept sample 1 from the first pass, so the seek to index 1 completes the set without
    // a duplicate.
    EXPECT_EQ(client->sinks[0].GetData(), DataOf(kSamples));
  }

  // An open descriptor would outlive the removal, so the failure shows that the size is looked up
  // by name.
  std::filesystem::remove(path);
  EXPECT_EQ(mp4DemuxUpdateFilesize(plain.instance, 1, 0), 1);
  EXPECT_EQ(plain.messages, Messages{"Unable to get the size of the input file"});
}

std::string SaveWithMetadata(std::string_view handler, const Bytes& text) {
  // The 13 zeros are the twelve reserved bytes of the handler box and the terminator of an empty
  // name.
  const Bytes meta =
      Box("meta", FullHeader(0), Box("hdlr", FullHeader(0), U32(0), Text(handler), Zeros(13)),
          Box("xml ", FullHeader(0), text));
  return SaveMovie(MovieFile({OpaqueVideoTrack(kSamples)}, {.movie_boxes = meta}));
}

TEST(DeceMetadata, IsMeasuredAndCopiedWithoutATerminator) {
  const Bytes text = Text("<MetadataMovie/>");
  PullClient client(SaveWithMetadata("cfmd", text));
  // One byte more than the text needs, to reveal a terminator written behind it.
  Bytes buffer(17, '?');
  const auto query = [](const PullClient& from, uint8_t* into, uint32_t room) {
    // Starts at a value that no case expects, so an untouched size would be noticed.
    uint32_t size = 99;
    const int32_t result = mp4DemuxGetUVMetaData(from.instance, into, room, &size);
    return Values(result, size);
  };
  EXPECT_EQ(query(client, nullptr, 0), Values(0, 16));
  // Too little room is an error, but the size needed is still reported.
  EXPECT_EQ(query(client, buffer.data(), 15), Values(-1, 16));
  EXPECT_EQ(query(client, buffer.data(), 16), Values(0, 16));
  EXPECT_EQ(buffer, Join(text, Text("?")));

  EXPECT_EQ(query(PullClient(SaveWithMetadata("mdir", text)), nullptr, 0), Values(-1, 0));
  EXPECT_EQ(query(PullClient(SaveMovie(kMovie)), nullptr, 0), Values(-1, 0));
}

}  // namespace
