// Calls that an application should not make.

#include <gmock/gmock.h>

#include "support/application.h"
#include "support/media.h"
#include "support/movie_builder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// `call` gives `result`, and tells `client` that one `message`.
#define EXPECT_REFUSAL(client, call, result, message)           \
  do {                                                          \
    EXPECT_EQ(call, result);                                    \
    EXPECT_THAT((client).TakeMessages(), ElementsAre(message)); \
  } while (false)

// Stream 0 is video and stream 1 is sound, with three samples each. The sound's samples are 10
// bytes long and begin with the value 7, which tells the two apart.
Bytes TwoStreams() {
  return MovieFile({OpaqueVideoTrack(CountedSamples(3)), AacTrack(CountedSamples(3, 10, 7))});
}

std::string TwoStreamsPath() { return SaveFile("two_streams.mp4", TwoStreams()); }

// Whether each function that works on a parser gives its failure result.
std::vector<bool> RefusalsOfParser(mp4dmux_instance_tt* instance, int32_t parser) {
  // The records passed below are valid in themselves, so a refusal can come only from the instance
  // or the parser number.
  Sink sink;
  const mp4dmux_stream_settings stream = {0, &sink.stream};
  // The field is unsigned, so -1 arrives as 4294967295 and must still be refused.
  mp4dmux_seek_info_tt seek = {.parser = static_cast<uint32_t>(parser)};
  // A braced list is evaluated from left to right, and each refused call leaves one message, which
  // ExpectAllRefused counts.
  return {mp4DemuxAddStream(instance, parser, &stream) == 1,
          mp4DemuxRemoveStream(instance, parser, &stream) == 1,
          mp4DemuxPush(instance, parser) == MP4DMUX_FAILED,
          mp4DemuxSeek(instance, &seek) == 1,
          mp4DemuxSleepParser(instance, parser) == 1,
          mp4DemuxWakeParser(instance, parser) == 1,
          mp4DemuxUpdateFilesize(instance, parser, 1) == 1,
          mp4DemuxSetFirstSplitRead(instance, parser, nullptr) == 1};
}

// The same for the functions that work on the input.
std::vector<bool> RefusalsOfInput(mp4dmux_instance_tt* instance) {
  file_info_struct file{};
  mp4dmux_stream_format_tt format{};
  stream_info_struct info{};
  mp4dmux_parser_settings parser{};
  uint32_t size = 0;
  // The failure results differ: 1 for most records, -1 for the metadata and 0 for a new parser, as
  // parser numbers begin at 1.
  return {mp4DemuxGetFileInfo(instance, &file) == 1,
          mp4DemuxGetStreamFormat(instance, &format, 0) == 1,
          mp4DemuxGetStreamInfo(instance, &info, 0) == 1,
          mp4DemuxGetUVMetaData(instance, nullptr, 0, &size) == -1,
          mp4DemuxNewParser(instance, &parser) == 0};
}

// Expects one and the same message from each refused call, so a call that fails silently or
// complains twice is found as well.
void ExpectAllRefused(Application& client, const std::vector<bool>& refusals, const char* message) {
  EXPECT_THAT(refusals, testing::Each(true));
  EXPECT_EQ(client.TakeMessages(), std::vector<std::string>(refusals.size(), message));
}

TEST(PullMisuse, ANullInstanceFails) {
  EXPECT_EQ(mp4DemuxOpen(nullptr, nullptr, "a.mp4"), 1);
  EXPECT_THAT(RefusalsOfInput(nullptr), testing::Each(true));
  EXPECT_THAT(RefusalsOfParser(nullptr, 1), testing::Each(true));
  // These three return nothing; that the test comes to its end is the whole check.
  mp4DemuxFreeParser(nullptr, 1);
  mp4DemuxClose(nullptr);
  mp4DemuxFree(nullptr);
}

TEST(PullMisuse, NullRecordsAreNamed) {
  Application application;
  EXPECT_REFUSAL(application, mp4DemuxNew(Application::GetCallback, &application, nullptr), nullptr,
                 "Invalid settings parameter");
  // The settings are looked at before any memory is asked for, so nothing remains to be freed.
  EXPECT_THAT(application.blocks, IsEmpty());

  PullClient client(TwoStreamsPath());
  mp4dmux_instance_tt* instance = client.instance;
  const int32_t parser = client.NewParser();
  // Names stream 0, which exists, but has a null output.
  const mp4dmux_stream_settings no_output{};
  EXPECT_REFUSAL(client, mp4DemuxOpen(instance, nullptr, nullptr), 1, "Invalid filename parameter");
  EXPECT_REFUSAL(client, mp4DemuxGetFileInfo(instance, nullptr), 1,
                 "Invalid file_info_struct paramater");
  EXPECT_REFUSAL(client, mp4DemuxGetStreamFormat(instance, nullptr, 0), 1,
                 "Invalid mp4dmux_stream_format_tt paramater");
  EXPECT_REFUSAL(client, mp4DemuxGetStreamInfo(instance, nullptr, 0), 1,
                 "Invalid stream_info_struct paramater");
  EXPECT_REFUSAL(client, mp4DemuxNewParser(instance, nullptr), 0,
                 "Invalid mp4dmux_parser_settings parameter");
  EXPECT_REFUSAL(client, mp4DemuxAddStream(instance, parser, nullptr), 1,
                 "Invalid mp4dmux_stream_settings parameter");
  EXPECT_REFUSAL(client, mp4DemuxRemoveStream(instance, parser, nullptr), 1,
                 "Invalid mp4dmux_stream_settings parameter");
  EXPECT_REFUSAL(client, mp4DemuxAddStream(instance, parser, &no_output), 1,
                 "Invalid info bufstream field");
  // These two fail without a word. The macro has taken away all earlier messages, so the last line
  // speaks for them alone.
  EXPECT_EQ(mp4DemuxSeek(instance, nullptr), 1);
  EXPECT_EQ(mp4DemuxGetUVMetaData(instance, nullptr, 0, nullptr), -1);
  EXPECT_THAT(client.messages, IsEmpty());
}

TEST(PullMisuse, NothingWorksBeforeAnOpenOrAfterAClose) {
  PullClient client;
  const size_t blocks_when_closed = client.blocks.size();
  // The first round starts on an instance that has not opened anything, the second on one that has
  // been closed; both must behave alike.
  for (int round = 0; round < 2; ++round) {
    ExpectAllRefused(client, RefusalsOfInput(client.instance), "A file is not open");
    ExpectAllRefused(client, RefusalsOfParser(client.instance, 1), "A file is not open");
    // Freeing a parser and closing are silent when no file is open, unlike the calls above.
    mp4DemuxFreeParser(client.instance, 1);
    mp4DemuxClose(client.instance);
    EXPECT_THAT(client.messages, IsEmpty());

    ASSERT_EQ(client.Open(TwoStreamsPath()), 0);
    // No parser has been made since this open. In the second round this also shows that parser 1
    // of the earlier file is gone.
    ExpectAllRefused(client, RefusalsOfParser(client.instance, 1), "Invalid parser number");
    // The refused second open must leave the first file as it was, since the delivery below still
    // works on it.
    EXPECT_REFUSAL(client, client.Open(TwoStreamsPath()), 1, "A file is already open");
    client.DeliverAll();
    // Sinks pile up over the rounds, so the last one belongs to the sound stream of this round.
    EXPECT_EQ(client.sinks.back().GetData(), DataOf(CountedSamples(3, 10, 7)));
    mp4DemuxClose(client.instance);
    // Closing gives back the memory of the file and of the parser that was not freed by itself.
    EXPECT_EQ(client.blocks.size(), blocks_when_closed);
  }
}

TEST(PullMisuse, StaleAndImpossibleParserNumbersAreRefused) {
  PullClient client(TwoStreamsPath());
  const int32_t stale = client.NewParser();
  // Parser 2 stays alive, so the refusals below concern the number and not a lack of parsers.
  client.NewParser();
  mp4DemuxFreeParser(client.instance, stale);
  for (const int32_t parser : {stale, 0, -1, 3, 64, 65, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(parser);
    ExpectAllRefused(client, RefusalsOfParser(client.instance, parser), "Invalid parser number");
    // Has no result to look at, so the message is the sign of the refusal.
    mp4DemuxFreeParser(client.instance, parser);
    EXPECT_THAT(client.TakeMessages(), ElementsAre("Invalid parser number"));
  }
}

TEST(PullMisuse, AParserTooManyIsRefusedUntilOneIsFreed) {
  PullClient client(TwoStreamsPath());
  // Numbers are given out from 1 upwards, and 32 is the most that can exist at once.
  for (int32_t parser = 1; parser <= 32; ++parser) ASSERT_EQ(client.NewParser(), parser);
  EXPECT_REFUSAL(client, client.NewParser(), 0, "Unable to create an mp4 parser");
  mp4DemuxFreeParser(client.instance, 5);
  // A freed number is given out again, so a caller that keeps an old number may later reach
  // another parser with it.
  EXPECT_EQ(client.NewParser(), 5);
}

TEST(PullMisuse, StreamAndSampleNumbersOutOfRangeAreRefused) {
  PullClient client(TwoStreamsPath());
  mp4dmux_instance_tt* instance = client.instance;
  const int32_t parser = client.NewParser();
  Sink sink;
  mp4dmux_stream_format_tt format{};
  stream_info_struct info{};
  // The valid numbers are 0 and 1; 2 is the first beyond them.
  for (const int32_t stream : {-1, 2, 64, INT32_MIN, INT32_MAX}) {
    const std::string named =
        "Invalid stream number " + std::to_string(stream) + ", range is 0 .. 1";
    const std::string unnamed = "Invalid stream number, range is 0 .. 1";
    const mp4dmux_stream_settings settings = {stream, &sink.stream};
    // Parser 1 is the one made above, as numbering starts there.
    mp4dmux_seek_info_tt seek = {.parser = 1, .stream = stream};
    EXPECT_REFUSAL(client, mp4DemuxGetStreamFormat(instance, &format, stream), 1, named);
    EXPECT_REFUSAL(client, mp4DemuxGetStreamInfo(instance, &info, stream), 1, named);
    EXPECT_REFUSAL(client, mp4DemuxAddStream(instance, parser, &settings), 1, unnamed);
    EXPECT_REFUSAL(client, mp4DemuxRemoveStream(instance, parser, &settings), 1, unnamed);
    EXPECT_REFUSAL(client, mp4DemuxSeek(instance, &seek), 1, "Invalid stream number");
  }
  // Samples 0 to 2 exist. Cut down to 32 bits, 1 << 32 and INT64_MIN would both become the valid
  // sample 0, so the range has to be checked in full width.
  for (const int64_t sample : {int64_t{-1}, int64_t{3}, int64_t{1} << 32, INT64_MIN}) {
    mp4dmux_seek_info_tt seek = {.parser = 1, .sample = sample};
    EXPECT_REFUSAL(client, mp4DemuxSeek(instance, &seek), 1, "Invalid seek sample");
  }
}

TEST(PullMisuse, ATimeThatIsNoTimeStillFindsASample) {
  PullClient client(TwoStreamsPath());
  client.NewParser();
  using Limits = std::numeric_limits<double>;
  // A time that is not a number, or lies before everything, leaves the seek on the given sample;
  // an endless one goes to the last, sample 2 of three.
  EXPECT_EQ(+client.Seek({.sample = 1, .time_seconds = Limits::quiet_NaN()}).found_sample, 1u);
  EXPECT_EQ(+client.Seek({.sample = 1, .time_seconds = -Limits::infinity()}).found_sample, 1u);
  EXPECT_EQ(+client.Seek({.time_seconds = Limits::infinity()}).found_sample, 2u);
}

TEST(PullMisuse, ASleepingParserDoesNotMove) {
  PullClient client(TwoStreamsPath());
  const int32_t parser = client.NewParser({.pull_mode = 1});
  Sink& sink = client.AddStream(1);
  // Putting a sleeping parser to sleep succeeds too, and so does waking it twice below.
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(mp4DemuxSleepParser(client.instance, parser), 0);
  }
  mp4dmux_seek_info_tt seek = {.parser = 1};
  EXPECT_REFUSAL(client, client.Step(), MP4DMUX_FAILED, "Sleep mode is active");
  EXPECT_REFUSAL(client, mp4DemuxSeek(client.instance, &seek), 1, "Sleep mode is active");
  // An empty result stands for a failed request, as against the true of the one that delivers
  // after waking.
  EXPECT_REFUSAL(client, sink.Request(), std::nullopt, "Sleep mode is active");
  for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(mp4DemuxWakeParser(client.instance, parser), 0);
  EXPECT_EQ(sink.Request(), true);
  // The refused calls used up nothing: the first sample is still the next to come.
  EXPECT_THAT(sink.GetData(), ElementsAre(Bytes(10, 7)));
}

TEST(PullMisuse, PullModeTakesOneStreamAndOnlyItsOwnRecords) {
  PullClient client(TwoStreamsPath());
  const int32_t parser = client.NewParser({.pull_mode = 1});
  bufstream_tt& stream = client.AddStream(0).stream;
  const mp4dmux_stream_settings second = {1, &stream};
  // The output is valid and stream 1 exists, so it is the stream already added that stands in the
  // way.
  EXPECT_REFUSAL(client, mp4DemuxAddStream(client.instance, parser, &second), 1,
                 "Only one stream is allowed in pull mode");

  mp4dmux_sample_info_tt info{};
  // The four calls are wrong in one point each: a null record, a size one byte short, and two
  // kinds of information that are not answered here.
  EXPECT_EQ(stream.send_info(&stream, 0, MP4DMUX_INFO_SAMPLE_INFO, nullptr, sizeof info),
            MP4DMUX_FAILED);
  EXPECT_EQ(stream.send_info(&stream, 0, MP4DMUX_INFO_SAMPLE_INFO, &info, sizeof info - 1),
            MP4DMUX_FAILED);
  EXPECT_EQ(stream.send_info(&stream, 0, MP4DMUX_INFO_SAMPLE_TIME, &info, sizeof info),
            MP4DMUX_FAILED);
  EXPECT_EQ(stream.send_info(&stream, 0, 1, &info, sizeof info), MP4DMUX_FAILED);
}

TEST(PullMisuse, AFileNameIsNeverAFormat) {
  PullClient client;
  // The name goes into the message as it stands. Taken as a format, %s would read arguments that
  // nobody passed and %n would write through one.
  EXPECT_REFUSAL(client, client.Open("%s%n%s.mp4"), 1,
                 "Unable to get the file size of file %s%n%s.mp4");
  // The leading slash keeps the list's folder off the name, so the message can be given in full.
  EXPECT_REFUSAL(client, client.Open(SaveFile("formats.vlk", Text("XMP4\n/%s%n;\n"))), 1,
                 "Unable to get the file size of file /%s%n");
}

TEST(PushMisuse, ANullInstanceFails) {
  bufstream_tt input{};
  file_info_struct info{};
  mp4dmux_stream_format_tt format{};
  const mp4dmux_stream_settings settings = {0, &input};
  // A null instance gives -1 here, whereas a null stream on a real instance gives 1.
  EXPECT_EQ(mp4DemuxPushInitStream(nullptr, &input), -1);
  EXPECT_EQ(mp4DemuxPushGetFileInfo(nullptr, &info), 1);
  EXPECT_EQ(mp4DemuxPushGetStreamFormat(nullptr, &format, 0), 1);
  EXPECT_EQ(mp4DemuxPushAddStream(nullptr, &settings), 1);
  EXPECT_EQ(mp4DemuxPushRemoveStream(nullptr, &settings), 1);
  mp4DemuxPushFree(nullptr);
}

TEST(PushMisuse, NullRecordsAreNamed) {
  Application application;
  EXPECT_REFUSAL(application, mp4DemuxPushNew(Application::GetCallback, &application, nullptr),
                 nullptr, "Invalid settings parameter");
  EXPECT_THAT(application.blocks, IsEmpty());

  PushClient client;
  mp4dmux_push_instance_tt* instance = client.instance;
  // With the movie box read, stream 0 exists, so the refusals below are due to the records alone.
  client.Feed(TwoStreams());
  const mp4dmux_stream_settings no_output{};
  EXPECT_REFUSAL(client, mp4DemuxPushInitStream(instance, nullptr), 1,
                 "Invalid bufstream_tt parameter");
  EXPECT_REFUSAL(client, mp4DemuxPushGetFileInfo(instance, nullptr), 1,
                 "Invalid file_info_struct parameter");
  EXPECT_REFUSAL(client, mp4DemuxPushGetStreamFormat(instance, nullptr, 0), 1,
                 "Invalid mp4dmux_stream_format_tt parameter");
  EXPECT_REFUSAL(client, mp4DemuxPushAddStream(instance, nullptr), 1,
                 "Invalid mp4dmux_stream_settings parameter");
  EXPECT_REFUSAL(client, mp4DemuxPushRemoveStream(instance, nullptr), 1,
                 "Invalid mp4dmux_stream_settings parameter");
  EXPECT_REFUSAL(client, mp4DemuxPushAddStream(instance, &no_output), 1,
                 "Invalid info bufstream field");
  // Zero bytes taken is how a write refuses data.
  EXPECT_EQ(client.input.write_data(&client.input, nullptr, 8), 0u);
}

TEST(PushMisuse, StreamsExistOnlyBehindTheMovieBoxAndAreNeverRemoved) {
  PushClient client;
  mp4dmux_push_instance_tt* instance = client.instance;
  Sink sink;
  mp4dmux_stream_format_tt format{};
  // Both functions must refuse the number with the same range, but only the format query repeats
  // the number in its text.
  const auto expect_no_stream = [&](int32_t stream, const std::string& range) {
    const mp4dmux_stream_settings settings = {stream, &sink.stream};
    EXPECT_REFUSAL(client, mp4DemuxPushAddStream(instance, &settings), 1,
                   "Invalid stream number" + range);
    EXPECT_REFUSAL(client, mp4DemuxPushGetStreamFormat(instance, &format, stream), 1,
                   "Invalid stream number " + std::to_string(stream) + range);
  };
  // The 9 shows that the count is set to 0 even though the call fails, so the caller is not left
  // with an old value.
  file_info_struct info = {.stream_count = 9};
  EXPECT_EQ(mp4DemuxPushGetFileInfo(instance, &info), -1);
  EXPECT_EQ(+info.stream_count, 0u);
  // With no streams yet, the upper end of the range, the count less one, comes out as -1.
  expect_no_stream(0, ", range is 0 .. -1");

  const Bytes file = TwoStreams();
  // A single write may take less than it is offered; the rest is handed over below, from the first
  // byte not taken.
  const size_t taken = client.Write(file);
  EXPECT_EQ(mp4DemuxPushGetFileInfo(instance, &info), 0);
  for (const int32_t stream : {-1, 2, INT32_MAX}) expect_no_stream(stream, ", range is 0 .. 1");

  const mp4dmux_stream_settings first = {0, &client.sinks.at(0).stream};
  // Removing fails even for a stream that was added, and says nothing. The delivery below goes on
  // to all three samples.
  EXPECT_EQ(mp4DemuxPushRemoveStream(instance, &first), 1);
  client.Write(ByteView(file).subspan(taken));
  EXPECT_EQ(client.sinks[0].GetData(), DataOf(CountedSamples(3)));
  EXPECT_THAT(client.messages, IsEmpty());
}

}  // namespace
