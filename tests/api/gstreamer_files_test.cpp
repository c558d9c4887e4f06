// Files made by GStreamer's muxers, judged by ffprobe as the files of ffmpeg are.

#include <gmock/gmock.h>

#include "support/real_file_testing.h"

namespace {

using testing::IsEmpty;

// What is expected of one stream. The selector names the first video or the first sound stream of
// the file for ffprobe and ffmpeg, so a case can hold at most one of each kind.
struct Stream {
  uint32_t type;
  uint32_t code;
  std::string converted = {};  // Uncompressed sound: ffmpeg's codec for what convert_pcm makes.

  // Relies on the video types being numbered below all others.
  bool IsVideo() const { return type <= MP4DMUX_TYPE_LAST_VIDEO; }
  std::string GetSelector() const { return IsVideo() ? "v:0" : "a:0"; }
};

const Stream kAvc = {MP4DMUX_TYPE_AVC, MP4DMUX_CODE_AVC};
const Stream kAac = {MP4DMUX_TYPE_AAC, MP4DMUX_CODE_AAC};
Stream Pcm(const std::string& converted) { return {MP4DMUX_TYPE_PCM, MP4DMUX_CODE_PCM, converted}; }

// One case of the table. The streams stand in the order of their stream numbers, as both tests use
// the index as the number.
struct GstFile {
  std::string file;  // The name of the case, and the extension.
  // Whose branches end at the muxer "m". Where the codec is what matters, the movie box comes
  // first, so that the push family can take the file.
  std::string pipeline;
  std::vector<Stream> streams;
  GstOutput output = GstOutput::kFile;
};

// GoogleTest finds this by the type of its argument and prints the file's name for a failing case
// instead of the bytes of the record.
void PrintTo(const GstFile& file, std::ostream* out) { *out << file.file; }

// With two B-frames between others, samples are stored in another order than they are shown in,
// which puts the start times to the test. The final "m." links the branch to the muxer that a case
// appends.
const std::string kH264 = GstVideo() + "x264enc key-int-max=10 bframes=2 ! h264parse ! m. ";
const std::string kBoth = kH264 + GstAudio() + "avenc_aac ! aacparse ! m. ";

// Muxers that put the movie box first.
const std::string kQt = "qtmux faststart=true name=m";
const std::string kMp4 = "mp4mux faststart=true name=m";
const std::string kThreeGpp = "3gppmux faststart=true name=m";
const std::string kMj2 = "mj2mux faststart=true name=m";

// The caps behind the source fix the sample format, which the elements would otherwise settle
// between themselves. A short duration keeps the sound about as long as three video frames.
std::string Raw(const std::string& format, double seconds = 1) {
  return GstAudio(48000, 2, seconds) + "audio/x-raw,format=" + format + " ! m. ";
}

// The converted names show what convert_pcm does: 16 and 24 bit sound comes out little-endian
// whatever the file holds, and 8 bit sound unsigned, so S16BE is expected as pcm_s16le and S8 as
// pcm_u8. "copy" stands for sound that passes unchanged. Cases without faststart may put the media
// data first, which the push test then expects to be refused.
const GstFile kFiles[] = {
    {"QtH264Aac.mov", kBoth + "qtmux name=m", {kAvc, kAac}},
    {"QtPcm16LittleEndian.mov", kH264 + Raw("S16LE") + kQt, {kAvc, Pcm("pcm_s16le")}},
    {"QtPcm16BigEndianAlone.mov", Raw("S16BE") + kQt, {Pcm("pcm_s16le")}},
    {"QtPcm8Signed.mov", kH264 + Raw("S8") + kQt, {kAvc, Pcm("pcm_u8")}},
    {"QtPcm8Unsigned.mov",
     kH264 + Raw("U8") + kQt,
     {kAvc, {MP4DMUX_TYPE_LPCM, MP4DMUX_CODE_LPCM, "pcm_u8"}}},
    {"QtPcm24LittleEndian.mov", kH264 + Raw("S24LE") + kQt, {kAvc, Pcm("pcm_s24le")}},
    {"QtPcm24BigEndian.mov", kH264 + Raw("S24BE") + kQt, {kAvc, Pcm("pcm_s24le")}},
    {"QtAlaw.mov",
     kH264 + GstAudio(8000) + "alawenc ! m. " + kQt,
     {kAvc, {MP4DMUX_TYPE_ALAW, MP4DMUX_CODE_ALAW, "copy"}}},
    {"QtMulaw.mov",
     kH264 + GstAudio(8000) + "mulawenc ! m. " + kQt,
     {kAvc, {MP4DMUX_TYPE_ULAW, MP4DMUX_CODE_ULAW, "copy"}}},
    {"QtImaAdpcm.mov",
     kH264 + GstAudio(22050) + "avenc_adpcm_ima_wav ! m. " + kQt,
     {kAvc, {MP4DMUX_TYPE_IMA_ADPCM, MP4DMUX_CODE_IMA_ADPCM, "copy"}}},
    {"QtDvWithPcm.mov",
     GstVideo(720, 576, 3) + "avenc_dvvideo ! m. " + Raw("S16LE", 0.12) + kQt,
     {{MP4DMUX_TYPE_DV, MP4DMUX_CODE_DV_DVCP}, Pcm("pcm_s16le")}},
    {"QtFragmented.mov", kBoth + "qtmux fragment-duration=400 name=m", {kAvc, kAac}},
    // Its entry's 16.16 field cannot hold the rate, which only the configuration states.
    {"QtVoAac96k.mov", GstAudio(96000, 1) + "voaacenc ! aacparse ! m. " + kQt, {kAac}},
    {"QtReservedMovie.mov",
     kBoth + "qtmux reserved-max-duration=2000000000 reserved-moov-update-period=100000000 name=m",
     {kAvc, kAac}},

    {"Mp4.mp4", kBoth + "mp4mux name=m", {kAvc, kAac}},
    {"Mp4FastStart.mp4", kBoth + kMp4, {kAvc, kAac}},
    {"Mp4Fragmented.mp4", kBoth + "mp4mux fragment-duration=400 name=m", {kAvc, kAac}},
    {"Mp4Streamable.mp4",
     kBoth + "mp4mux fragment-duration=400 streamable=true name=m",
     {kAvc, kAac},
     GstOutput::kPipe},
    {"Mp4ReservedMovie.mp4",
     kBoth + "mp4mux reserved-max-duration=2000000000 reserved-moov-update-period=100000000 name=m",
     {kAvc, kAac}},
    {"Mp4TimeScales.mp4",
     kBoth + "mp4mux movie-timescale=600 trak-timescale=90000 name=m",
     {kAvc, kAac}},
    {"Mp4Hevc.mp4",
     GstVideo() + "x265enc key-int-max=10 ! h265parse ! m. " + kMp4,
     {{MP4DMUX_TYPE_HEVC, MP4DMUX_CODE_NONE}}},
    {"Mp4Ac3.mp4",
     GstAudio() + "avenc_ac3 ! ac3parse ! m. " + kMp4,
     {{MP4DMUX_TYPE_AC3, MP4DMUX_CODE_AC3}}},
    {"Mp4Mp3.mp4",
     GstAudio() + "lamemp3enc ! mpegaudioparse ! m. " + kMp4,
     {{MP4DMUX_TYPE_MPEG_AUDIO, MP4DMUX_CODE_MPEG_AUDIO}}},

    {"ThreeGppH263Amr.3gp",
     GstVideo(176, 144) + "avenc_h263 ! m. " + GstAudio(8000, 1) + "amrnbenc ! m. " + kThreeGpp,
     {{MP4DMUX_TYPE_H263, MP4DMUX_CODE_H263}, {MP4DMUX_TYPE_AMR, MP4DMUX_CODE_AMR}}},
    {"ThreeGppH264Aac.3gp", kBoth + "3gppmux name=m", {kAvc, kAac}},

    {"Jpeg2000.mj2",
     GstVideo(160, 96, 3) + "openjpegenc ! m. mj2mux name=m",
     {{MP4DMUX_TYPE_JPEG2000, MP4DMUX_CODE_JPEG2000}}},
    {"Jpeg2000WithPcm.mj2",
     GstVideo(160, 96, 3) + "openjpegenc ! m. " + Raw("S16BE", 0.12) + kMj2,
     {{MP4DMUX_TYPE_JPEG2000, MP4DMUX_CODE_JPEG2000}, Pcm("pcm_s16le")}},

    {"SmoothStreaming.ismv", kBoth + "ismlmux fragment-duration=400 name=m", {kAvc, kAac}},
};

// The push family takes no media data that comes before the movie box.
bool IsMovieFirst(ByteView file) {
  // Gives the offset of the first place where the four letters occur, in whatever box, or the size
  // of the file if there is none. A file without moov therefore does not count as movie first.
  const auto find = [&](std::string_view type) {
    return std::ranges::search(file, type).begin() - file.begin();
  };
  return find("moov") < find("mdat");
}

// Both tests run once for each entry of kFiles and make the file from the entry's pipeline.
class GstFileTest : public testing::TestWithParam<GstFile> {
 protected:
  std::string Make() const {
    const GstFile& file = GetParam();
    return MakeGstMedia(file.file, file.pipeline, file.output);
  }
};

TEST_P(GstFileTest, IsDescribedAndDeliveredAsFfprobeHasIt) {
  const std::string path = Make();
  const std::vector<Stream>& streams = GetParam().streams;
  PullClient client(path);
  // Has to stop the test on a mismatch, since the loop below uses the index for the stream number
  // and for the sink.
  ASSERT_EQ(+client.GetFileInfo().stream_count, streams.size());
  client.DeliverAll({.convert_pcm = 1});
  for (size_t i = 0; i < streams.size(); ++i) {
    const Stream& stream = streams[i];
    SCOPED_TRACE(stream.GetSelector());
    const auto number = static_cast<int32_t>(i);
    const mp4dmux_stream_format_tt format = client.GetFormat(number);
    EXPECT_EQ(Values(format.stream_type, client.GetInfo(number).code),
              Values(stream.type, stream.code));
    ExpectFormat(format, path, stream.GetSelector());
    const Sink& sink = client.sinks[i];
    if (stream.converted.empty()) {
      ExpectPackets(sink, path, stream.GetSelector());
      // Holds for streams whose samples are ffprobe's packets; uncompressed sound is compared as
      // joined data below, because there the two are cut differently.
      EXPECT_EQ(+format.sample_count, sink.samples.size());
    } else {
      // ffprobe has a packet for each chunk of uncompressed sound.
      EXPECT_TRUE(sink.GetJoinedData() ==
                  Text(RawSound(path, stream.GetSelector(), stream.converted)));
    }
  }
}

TEST_P(GstFileTest, ComesOutOfThePushFamilyTheSameInBlocksOfAnySize) {
  const std::string path = Make();
  const std::vector<Stream>& streams = GetParam().streams;
  const Bytes file = LoadFile(path);
  // Gets the whole file in one piece and is the standard for the smaller blocks at the end.
  PushClient whole;
  if (!IsMovieFirst(file)) {
    // No movie box has been read when the media data arrives, so no stream is announced and no
    // sink made. The rest of the test would have nothing to compare.
    whole.Feed(file);
    EXPECT_THAT(whole.sinks, IsEmpty());
    return;
  }
  ASSERT_EQ(whole.Feed(file), file.size());
  ASSERT_EQ(whole.sinks.size(), streams.size());
  for (size_t i = 0; i < streams.size(); ++i) {
    const Stream& stream = streams[i];
    SCOPED_TRACE(stream.GetSelector());
    const mp4dmux_stream_format_tt format = whole.GetFormat(static_cast<int32_t>(i));
    EXPECT_EQ(+format.stream_type, stream.type);
    const Sink& sink = whole.sinks[i];
    if (stream.type == MP4DMUX_TYPE_AVC || stream.type == MP4DMUX_TYPE_HEVC) {
      // The push family always gives these in start-code form.
      const std::string out = stream.type == MP4DMUX_TYPE_AVC ? "out.h264" : "out.hevc";
      // The file stores these samples with lengths in front of their units, so the bytes differ
      // from start-code form. Equal checksums of the decoded pictures show that nothing was lost.
      EXPECT_EQ(DecodedChecksum(SaveFile(out, sink.GetJoinedData()), "v:0"),
                DecodedChecksum(path, "v:0"));
    } else if (!stream.converted.empty()) {
      // This client does not ask for convert_pcm, so the sound has to keep the byte order of the
      // file, and "copy" takes the place of the converted codec.
      EXPECT_TRUE(sink.GetJoinedData() == Text(RawSound(path, stream.GetSelector(), "copy")));
    } else {
      std::vector<Bytes> expected = StoredSamples(path, stream.GetSelector());
      // A video stream with a decoder configuration delivers it first, as an entry of its own in
      // front of the samples. Sound with a configuration, such as AAC, gets no such entry.
      if (stream.IsVideo() && format.decoder_config_size != 0) {
        expected.insert(expected.begin(), GetDecoderConfig(format));
      }
      EXPECT_EQ(sink.GetData(), expected);
    }
  }

  // Blocks of one byte cut through every field longer than that; 7 and 1013 are odd, so their
  // edges fall on changing alignments. Deliveries must match entry by entry, not just when joined.
  for (const size_t block_size : {1, 7, 1013}) {
    PushClient client;
    ASSERT_EQ(client.Feed(file, block_size), file.size());
    ASSERT_EQ(client.sinks.size(), whole.sinks.size());
    for (size_t i = 0; i < whole.sinks.size(); ++i) {
      EXPECT_EQ(client.sinks[i].GetData(), whole.sinks[i].GetData()) << block_size;
      EXPECT_EQ(StartsMs(client.sinks[i]), StartsMs(whole.sinks[i])) << block_size;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GstreamerFiles, GstFileTest, testing::ValuesIn(kFiles),
                         [](const auto& test) {
                           return test.param.file.substr(0, test.param.file.find('.'));
                         });

// Some writers store "12 12": AAC LC in stereo at 44.1 kHz, with dependsOnCoreCoder set and no
// coreCoderDelay behind it. Decoders take the file as they take the one that says "12 10".
TEST(GstreamerFiles, AacWhoseConfigurationEndsEarlyMakesAnAdtsStreamThatDecodesLikeIt) {
  const std::string made =
      MakeGstMedia("Mp4VoAac.mp4", GstAudio(44100) + "voaacenc ! aacparse ! m. " + kMp4);
  Bytes file = LoadFile(made);
  // The result is a pair of iterators into file, not a copy, so writing through it below changes
  // the file itself.
  const auto config = std::ranges::search(file, Hex("05 02 12 10"));  // DecoderSpecificInfo
  ASSERT_FALSE(config.empty());
  // The last three bits of the configuration are flags: 0x10 ends in 000 and 0x12 in 010, which
  // sets the middle one. The size stays the same, so no box has to change.
  config.back() = 0x12;
  const std::string path = SaveFile("ShortConfig.mp4", file);
  const std::string checksum = DecodedChecksum(made, "a:0");
  // Makes sure that ffmpeg hears no difference between the two files; without that, the checksum
  // would be no measure for the streams below.
  ASSERT_EQ(DecodedChecksum(path, "a:0"), checksum);

  PullClient pull(path);
  pull.DeliverAll({.adts_headers = 1}, Sink::Mode::kCollecting);
  PushClient push({.adts_headers = 1});
  push.Feed(file);
  // An ADTS stream carries no separate configuration, so it decodes to the same sound only if both
  // families build right headers from the altered one.
  for (const Sink* sink : {&pull.sinks.at(0), &push.sinks.at(0)}) {
    EXPECT_EQ(DecodedChecksum(SaveFile("out.aac", sink->GetJoinedData()), "a:0"), checksum);
  }
  ExpectFormat(pull.GetFormat(0), path, "a:0");
  ExpectFormat(push.GetFormat(0), path, "a:0");
}

}  // namespace
