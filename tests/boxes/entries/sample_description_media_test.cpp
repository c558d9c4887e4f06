/*
 * Parses sample descriptions out of real files that ffmpeg encodes on the spot, and compares them
 * with the values given to the encoder. MadeFile creates and loads the file, skips to the moov box
 * and hands out the description of the first track. For codecs with a configuration record, the
 * bytes must match what ffprobe extracts from the same file, which gives a reference independent
 * of this parser. The tables pair each encoder with the entry format and the codec code expected
 * for it.
 */
#include "boxes/entries/ac3_configuration.h"
#include "boxes/entries/sample_description.h"
#include "boxes/movie.h"
#include "support/box_testing.h"
#include "support/media.h"

namespace {

// The first sample entry of a file that ffmpeg made.
class MadeFile {
 public:
  // Failures here are reported with EXPECT, since the ASSERT macros cannot be used in a
  // constructor.
  MadeFile(const std::string& name, const std::string& arguments)
      : path_(MakeMedia(name, arguments)) {
    const Bytes bytes = LoadFile(path_);
    CMP4BaseStream stream(bytes);
    CMP4BaseAtom header;
    // Skips the boxes ahead of moov by what is left of each: with 8 header bytes read, a box of 24
    // bytes has 16 to go. The loop stops with the header of moov already consumed, which is why
    // ReadBody gets both the header and the stream.
    while (header.ReadHeader(stream) == Status::kOk && header.GetType() != "moov"_4cc) {
      EXPECT_EQ(stream.Skip(header.GetSize() - header.GetBytesRead()), Status::kOk);
    }
    EXPECT_EQ(movie_.ReadBody(header, stream), Status::kOk);
  }

  const CMP4SampleDescriptionAtom& GetDescription() const {
    // The reference leads into movie_, so the MadeFile object has to outlive its use. A movie
    // without tracks makes at(0) throw.
    return *movie_.GetTracks().at(0)->GetSampleDescription();
  }
  // The configuration bytes as ffprobe dumps them, in lines of "00000000: 0164 000a ...  .d..".
  Bytes ProbeConfiguration() const {
    // The offset and its separator take 10 columns. Eight groups of four digits with seven spaces
    // between them take 39 more, so the hex digits are columns 11 to 49 and the text column is cut
    // off.
    return Hex(RunCommand("ffprobe -v error -show_data -show_entries stream=extradata '" + path_ +
                          "' | grep '^0' | cut -c11-49 | tr -d '\\n'"));
  }

 private:
  std::string path_;
  CMP4MovieAtom movie_;
};

TEST(SampleDescriptionOfMedia, DescribesVideo) {
  // Only rows with has_record set are compared with ffprobe. The other rows check just format,
  // codec and size, the last being 176x144 unless a row names its own.
  const struct {
    const char *name, *encoder;
    FourCC format, codec;
    bool has_record = false;
    const char* size = "176x144";
  } cases[] = {
      {"avc.mp4", "libx264", "avc1"_4cc, "avc "_4cc, true, "180x100"},
      {"avc.mov", "libx264", "avc1"_4cc, "avc "_4cc, true},
      {"avc.3gp", "libx264", "avc1"_4cc, "avc "_4cc, true},
      {"hevc.mp4", "libx265 -x265-params log-level=none", "hev1"_4cc, "hevc"_4cc},
      {"hevc.mov", "libx265 -x265-params log-level=none -tag:v hvc1", "hvc1"_4cc, "hevc"_4cc},
      {"mpeg4.mp4", "mpeg4", "mp4v"_4cc, "mp4 "_4cc, true},
      {"mpeg4.mov", "mpeg4", "mp4v"_4cc, "mp4 "_4cc, true},
      {"mpeg4.3gp", "mpeg4", "mp4v"_4cc, "mp4 "_4cc, true},
      {"mpeg2.mp4", "mpeg2video", "mp4v"_4cc, "mpg2"_4cc},
      {"mpeg2.mov", "mpeg2video -tag:v xdv4", "xdv4"_4cc, "mpg2"_4cc},
      {"mpeg1.mp4", "mpeg1video", "mp4v"_4cc, "mpg1"_4cc},
      {"h263.3gp", "h263", "s263"_4cc, "h263"_4cc},
      {"h263.mov", "h263", "h263"_4cc, "h263"_4cc},
      {"jpeg2000.mp4", "jpeg2000", "mp4v"_4cc, "jp2c"_4cc},
      {"jpeg2000.mov", "jpeg2000", "mjp2"_4cc, "jp2c"_4cc},
      {"dv.mov", "dvvideo", "dvcp"_4cc, "dvcp"_4cc, false, "720x576"},
      {"dnx.mov", "dnxhd -pix_fmt yuv422p -b:v 60M", "AVdn"_4cc, "AVdn"_4cc, false, "1280x720"},
  };
  for (const auto& [name, encoder, format, codec, has_record, size] : cases) {
    SCOPED_TRACE(name);
    const MadeFile file(name, TestVideo(size, "25", 0.08) + "-c:v " + encoder);
    const SampleEntryRecord* entry = file.GetDescription().GetEntry(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->format, format);
    // The format alone does not settle the codec: mp4v stands for MPEG-4, MPEG-2, MPEG-1 and JPEG
    // 2000 in this table, and the object type tells them apart.
    EXPECT_EQ(GetCodecCode(entry->format, entry->object_type_indication), codec);
    EXPECT_EQ(std::to_string(entry->width) + "x" + std::to_string(entry->height), size);
    if (has_record) {
      EXPECT_EQ(Copy(file.GetDescription().GetConfigurationRecord(1)), file.ProbeConfiguration());
    }
  }
}

TEST(SampleDescriptionOfMedia, DescribesAudio) {
  // The last row has no four-letter code: 0x6D73 is "ms" in ASCII, and the low half is the WAVE
  // format tag 2.
  const struct {
    const char *name, *encoder;
    FourCC format, codec;
    int rate, channel_count;
  } cases[] = {
      {"aac.mp4", "aac", "mp4a"_4cc, "aac "_4cc, 96000, 6},
      {"aac.mov", "aac", "mp4a"_4cc, "aac "_4cc, 44100, 2},
      {"aac.3gp", "aac", "mp4a"_4cc, "aac "_4cc, 22050, 1},
      {"mp3.mp4", "libmp3lame", "mp4a"_4cc, "mp3 "_4cc, 44100, 2},
      {"mp3.mov", "libmp3lame", ".mp3"_4cc, "mp3 "_4cc, 48000, 1},
      {"ac3.mp4", "ac3", "ac-3"_4cc, "ac-3"_4cc, 48000, 6},
      {"ac3.mov", "ac3", "ac-3"_4cc, "ac-3"_4cc, 44100, 6},
      {"eac3.mp4", "eac3", "ec-3"_4cc, "ec-3"_4cc, 48000, 6},
      {"dts.mp4", "dca -strict -2", "mp4a"_4cc, "dtsc"_4cc, 48000, 2},
      {"dts.mov", "dca -strict -2", "dtsc"_4cc, "dtsc"_4cc, 48000, 2},
      {"sowt.mov", "pcm_s16le", "sowt"_4cc, "sowt"_4cc, 48000, 2},
      {"twos.mov", "pcm_s16be", "twos"_4cc, "twos"_4cc, 44100, 1},
      {"raw.mov", "pcm_u8", "raw "_4cc, "raw "_4cc, 8000, 1},
      {"in24.mov", "pcm_s24le", "in24"_4cc, "in24"_4cc, 48000, 6},
      {"fl32.mov", "pcm_f32be", "fl32"_4cc, "fl32"_4cc, 48000, 2},
      {"lpcm.mov", "pcm_s24le", "lpcm"_4cc, "lpcm"_4cc, 96000, 2},
      {"alaw.mov", "pcm_alaw", "alaw"_4cc, "alaw"_4cc, 8000, 1},
      {"adpcm.mov", "adpcm_ms", 0x6D730002, 0x6D730002, 22050, 2},
  };
  for (const auto& [name, encoder, format, codec, rate, channel_count] : cases) {
    SCOPED_TRACE(name);
    const MadeFile file(
        name, TestAudio(rate, 0.2) + "-ac " + std::to_string(channel_count) + " -c:a " + encoder);
    const CMP4SampleDescriptionAtom& stsd = file.GetDescription();
    const SampleEntryRecord* entry = stsd.GetEntry(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->format, format);
    EXPECT_EQ(GetCodecCode(entry->format, entry->object_type_indication), codec);
    // 96000 does not fit the 16-bit whole part of the entry's plain rate field, so the two rows
    // with that rate pass only if it is found elsewhere in the entry.
    EXPECT_EQ(entry->rate, rate);
    // Of these formats only in24 is expected to set the flag. The sowt samples are little-endian
    // too, but there the format code itself says so.
    EXPECT_EQ(entry->is_little_endian, format == "in24"_4cc);

    int channels = entry->channel_count;
    // For AC-3 and E-AC-3 the channel count is taken from the codec's own box, which replaces the
    // count in the entry's general field.
    if (const auto* dac3 = stsd.GetLatest<CAC3SpecificBoxAtom>()) {
      channels = dac3->GetChannelCount();
    }
    if (const auto* dec3 = stsd.GetLatest<CEC3SpecificBoxAtom>()) {
      channels = dec3->GetChannelCount();
    }
    EXPECT_EQ(channels, channel_count);
    if (codec == "aac "_4cc) {
      EXPECT_EQ(Copy(stsd.GetConfigurationRecord(1)), file.ProbeConfiguration());
    }
  }
}

TEST(SampleDescriptionOfMedia, DescribesAmr) {
  // The encoder decides the entry: narrow-band AMR at 8000 Hz becomes samr, wide-band at 16000 Hz
  // becomes sawb.
  const std::tuple<const char*, FourCC, int> cases[] = {{"libopencore_amrnb", "samr"_4cc, 8000},
                                                        {"libvo_amrwbenc", "sawb"_4cc, 16000}};
  for (const auto& [encoder, format, rate] : cases) {
    const MadeFile file("amr.3gp", TestAudio(rate, 0.2) + "-c:a " + encoder);
    const SampleEntryRecord* entry = file.GetDescription().GetEntry(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->format, format);
    EXPECT_EQ(entry->rate, rate);
  }
}

}  // namespace
