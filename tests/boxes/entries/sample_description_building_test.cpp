/*
 * Builds sample descriptions from StreamDescription values and compares the written bytes, or the
 * record behind them, with expected ones. Build adds one stream to a new description and
 * serialises it, while BuildRecord returns the entry's record instead. The result also depends on
 * settings that a ScopedSettings object puts in place while it lives, so that object has to exist
 * before AddEntry runs. The last tests keep one description over several calls, to show what a
 * failed or a repeated AddEntry leaves behind.
 */
#include <algorithm>
#include <bit>

#include "boxes/entries/sample_description.h"
#include "boxes/entries/stream_description.h"
#include "spl/ac3/stream_descriptor.h"
#include "support/box_testing.h"
#include "support/media.h"
#include "support/sample_entries.h"

namespace {

const Bytes kAmrPayload = Join(Text("test"), Hex("00 81ff 00 01"));
const Bytes kH263Payload = Join(Text("test"), U8(20), Zeros(6));

Bytes Encode(const std::string& name, const std::string& arguments) {
  return LoadFile(MakeMedia(name, arguments));
}

StreamDescription Avc() {
  return {.codec = "h264"_4cc,
          .configuration = Encode("entry.h264", TestVideo("180x100", "25", 0.04))};
}

StreamDescription Aac() {
  // An ADTS header for 44100 Hz and two channels, the values that the QuickTime test below finds
  // in the entry.
  return {.codec = "aac "_4cc, .configuration = Hex("fff1 5080 02dffc 00")};
}

Bytes Build(const StreamDescription& stream, const SampleEntryExtra& extra = {}) {
  CMP4SampleDescriptionAtom stsd;
  EXPECT_EQ(stsd.AddEntry(stream, extra), Status::kOk);
  return WriteBox(stsd);
}

SampleEntryRecord BuildRecord(const StreamDescription& stream) {
  CMP4SampleDescriptionAtom stsd;
  EXPECT_EQ(stsd.AddEntry(stream), Status::kOk);
  // Returns a copy because the description ends with this function. If there is no entry, a
  // default record lets the caller's comparison fail without a null dereference.
  return stsd.GetEntry(1) ? *stsd.GetEntry(1) : SampleEntryRecord();
}

bool Contains(const Bytes& whole, const Bytes& piece) {
  return std::search(whole.begin(), whole.end(), piece.begin(), piece.end()) != whole.end();
}

TEST(SampleDescriptionBuilding, WritesEachKindOfEntry) {
  // In the timecode case a frame lasts 400000 * 100 ns, so there are 25 a second, and 25 * 1000
  // units give the time scale 25000. An stpp entry holds three null-terminated strings: "urn:a"
  // with three zeros is a namespace and two empty strings, while subtype 2 fills the third with
  // image/png.
  const std::pair<StreamDescription, Bytes> cases[] = {
      {{.codec = "h263"_4cc, .configuration = kH263Payload},
       VisualEntry("s263", 176, 144, Box("d263", kH263Payload))},
      {{.codec = "amr "_4cc, .codec_subtype = "sawb"_4cc, .configuration = kAmrPayload},
       SoundEntry("sawb", 0, 1, 16000, Box("damr", kAmrPayload))},
      {{.codec = "tmcd"_4cc,
        .frame_duration_100ns = 400000,
        .timecode_flags = 2,
        .timecode_frame_duration = 1000,
        .timecode_frame_count = 25},
       SampleEntry("tmcd", U32s(0, 2, 25000, 1000), U8(25), Zeros(3))},
      {{.codec = "subt"_4cc, .xml_namespace = "urn:a"},
       SampleEntry("stpp", Text("urn:a"), Zeros(3))},
      {{.codec = "subt"_4cc, .codec_subtype = 2, .schema_location = "b"},
       SampleEntry("stpp", U8(0), Text("b"), U8(0), Text("image/png"), U8(0))},
  };
  for (const auto& [stream, entry] : cases) EXPECT_EQ(Build(stream), SampleDescription(entry));
}

TEST(SampleDescriptionBuilding, FindsSizeAspectAndRateOfVideo) {
  // At 720 x 576 a picture shown as 16:9 needs pixels of (16 / 9) / (720 / 576) = 64:45, which is
  // what the record must hold.
  const Bytes mpeg2 = Encode("entry.m2v", TestVideo("720x576", "25", 0.04) + "-aspect 16:9");
  // Rates are expected in thousandths: 25 frames a second appear as 25000, and frames of 200000 *
  // 100 ns as 50000. A frame of 333667 * 100 ns, about 29.97 a second, is expected as 30000 and
  // not as 29970.
  const struct {
    StreamDescription stream;
    std::tuple<int, int, int, int, float> expected;
  } cases[] = {
      {Avc(), {180, 100, 1, 1, 25000}},
      {{.codec = "mpg2"_4cc, .configuration = mpeg2}, {720, 576, 64, 45, 25000}},
      {{.codec = "h263"_4cc, .frame_duration_100ns = 333667, .configuration = kH263Payload},
       {176, 144, 1, 1, 30000}},
      {{.codec = "jp2c"_4cc, .rate = 24, .width = 640, .height = 480}, {640, 480, 1, 1, 24000}},
      {{.codec = "jp2c"_4cc, .frame_duration_100ns = 200000}, {0, 0, 1, 1, 50000}},
  };
  for (const auto& [stream, expected] : cases) {
    const SampleEntryRecord entry = BuildRecord(stream);
    EXPECT_EQ(std::tuple(entry.width, entry.height, entry.pixel_aspect_horizontal,
                         entry.pixel_aspect_vertical, entry.rate),
              expected);
  }
}

TEST(SampleDescriptionBuilding, ProtectsAndMarksAnAvcEntry) {
  const ScopedSettings settings({.mark_avc_entries = true, .profile_number = 9});
  const Bytes written = Build(Avc());
  const Bytes sinf = Box("sinf", Box("frma", Text("avc1")),
                         Box("schm", FullHeader(0), Text("cenc"), U32(0x00010000)),
                         Box("schi", Box("tenc", FullHeader(0), U24(1), U8(16), Zeros(16))));
  // The 16 bytes before the entry are the box header, version and flags, and the entry count. A
  // size of written.size() - 16 therefore shows that one entry fills the rest.
  EXPECT_TRUE(Contains(written, Join(U32(written.size() - 16), Text("encv"))));
  // The compressor name takes 32 bytes: a length byte of 10, ten characters and 21 zeros. Depth
  // and the 0xFFFF field follow, and sinf must come directly after them, ahead of the other
  // children.
  EXPECT_TRUE(
      Contains(written, Join(U8(10), Text("AVC Coding"), Zeros(21), U16(24), U16(0xFFFF), sinf)));
  // The mark takes 8 + 16 + 4 = 28 bytes and has to be the last child of the entry.
  EXPECT_EQ(Copy(ByteView(written).last(28)),
            Box("uuid", Hex("6b6840f2 5f24 4fc5 ba39 a51bcf0323f3"), U32(1)));
}

TEST(SampleDescriptionBuilding, WritesPcmWithoutADescriptorForRecorders) {
  const ScopedSettings settings({.recorder_profile = true});
  // Little-endian sowt is described as twos here. The stream gives only a rate, so the two
  // channels and the 4 bytes for each frame are defaults.
  EXPECT_EQ(Build({.codec = "sowt"_4cc, .rate = 48000}),
            SampleDescription(SoundEntry("twos", 1, 2, 48000, U32s(1, 2, 4, 2))));
  // 96000 does not fit the 16-bit whole part of the old rate field, which stays 0. The version 2
  // fields carry the rate as the bits of a double instead.
  EXPECT_TRUE(Contains(
      Build({.codec = "twos"_4cc, .rate = 96000}),
      Join(U32s(0, 72), U64(std::bit_cast<uint64_t>(96000.0)), U32s(2, 0x7F000000, 16, 14, 4, 1))));
}

TEST(SampleDescriptionBuilding, DescribesPacketsForQuickTime) {
  const ScopedSettings settings({.quicktime_profile = true, .quicktime_extended = true});
  // 0xFFFE is compression ID -2, QuickTime's sign for packets of varying size. The rate is 16.16
  // fixed point, and 44100 still fits the upper half. Each packet holds 1024 samples.
  EXPECT_TRUE(Contains(Build(Aac()), Join(U16(0xFFFE), U16(0), U32s(44100U << 16, 1024, 1, 2, 2))));
  // The channel field of this configuration is 0. It reaches the record unchanged, and the bytes
  // per packet must then be 0 as well.
  const SampleEntryRecord no_channels =
      BuildRecord({.codec = "aac "_4cc, .configuration = Hex("1200")});
  EXPECT_EQ(no_channels.channel_count, 0);
  EXPECT_EQ(no_channels.bytes_per_packet, 0U);
}

// 5.1 channels at 48 kHz in frames of 128 bytes, which makes 32 kbit/s.
Bytes Eac3Frame(uint32_t strmtyp, uint32_t substreamid, uint32_t chanmap = 0) {
  Bits bits;
  // The size field counts 16-bit words less one, so 63 means (63 + 1) * 2 = 128 bytes. Six blocks
  // make 1536 samples, or 32 ms at 48 kHz, and 1024 bits in 32 ms are 32 kbit/s.
  bits.U(16, 0x0B77).U(2, strmtyp).U(3, substreamid).U(11, 63).U(2, 0).U(2, 3).U(3, 7).U(1, 1);
  bits.U(5, 16).U(5, 0).U(1, 0);
  if (chanmap != 0) bits.Flag(true).U(16, chanmap);
  Bytes frame = bits.Done();
  frame.resize(128);
  return frame;
}

TEST(SampleDescriptionBuilding, BuildsTheAc3PayloadsFromAFrame) {
  const Bytes plain = Eac3Frame(0, 0);
  const Bytes extended = Join(plain, Eac3Frame(1, 0, 0x0200), Eac3Frame(1, 1, 0x0002));
  // These 512 bytes last 64 ms, which is 64 kbit/s, but dac3 is expected to keep the rate code for
  // 128 kbit/s that the frame itself names.
  Bytes half_rate = Hex("0b 77 00 00 10 48 43 00 00");  // 24 kHz, in frames of 512 bytes.
  half_rate.resize(512);
  // The first 13 bits of dec3 are the rate, so 0x0100 is 32 << 3. In 0502 the count of dependent
  // substreams is 2, and the nine location bits, 0x102, join both channel maps: 0x0200 sets bit 1
  // and 0x0002 sets bit 8.
  const std::pair<Bytes, Bytes> cases[] = {
      {Encode("entry.ac3", TestAudio() + "-ac 6 -b:a 192k"),
       SoundEntry("ac-3", 0, 2, 48000, Box("dac3", Hex("10 3d 40")))},
      {Join(half_rate, half_rate, half_rate),
       SoundEntry("ac-3", 0, 2, 24000, Box("dac3", Hex("12 11 00")))},
      {Join(plain, plain, plain),
       SoundEntry("ec-3", 0, 2, 48000, Box("dec3", Hex("0100 200f 00")))},
      {Join(extended, extended, extended),
       SoundEntry("ec-3", 0, 2, 48000, Box("dec3", Hex("0100 200f 0502")))},
  };
  // The codec is given as ac-3 in each case, so it is the detected frame that must turn the entry
  // into ec-3.
  for (const auto& [frames, entry] : cases) {
    SPL_AC3::AC3StreamDescriptor frame;
    ASSERT_TRUE(frame.Detect(frames, true));
    // The configuration is shorter than the payload.
    EXPECT_EQ(Build({.codec = "ac-3"_4cc, .configuration = {0x0B}}, {.ac3_frame = &frame}),
              SampleDescription(entry));
  }
}

TEST(SampleDescriptionBuilding, KeepsItsEntryWhenANewOneFails) {
  CMP4SampleDescriptionAtom stsd;
  ASSERT_EQ(stsd.AddEntry(Aac()), Status::kOk);
  const Bytes before = WriteBox(stsd);
  // The AC-3 data has no 0B77 sync word, and the HEVC and H.264 data hold a picture parameter set
  // but no sequence parameter set to take a size from.
  const StreamDescription failing[] = {
      {.codec = "amr "_4cc},
      {.codec = "ac-3"_4cc, .configuration = Zeros(20)},
      {.codec = "h263"_4cc, .configuration = Zeros(7)},
      {.codec = "dtsc"_4cc, .configuration = Zeros(2012)},
      {.codec = "hevc"_4cc, .configuration = Hex("00000001 4401c172b46240")},
      {.codec = "h264"_4cc, .configuration = Hex("00000001 68ce3880")},
  };
  for (const StreamDescription& stream : failing) {
    EXPECT_TRUE(Failed(stsd.AddEntry(stream))) << FourCCToText(stream.codec);
    // A failed AddEntry must leave the description byte for byte as it was, so the AAC entry
    // outlasts each failure.
    EXPECT_EQ(WriteBox(stsd), before);
  }
}

TEST(SampleDescriptionBuilding, LeavesNothingOfAReplacedEntry) {
  CMP4SampleDescriptionAtom stsd;
  {
    // The block ends the protecting profile before the second AddEntry, so any protection in the
    // final bytes could only be left over from the first entry.
    const ScopedSettings settings({.profile_number = 15});
    ASSERT_EQ(stsd.AddEntry(Aac()), Status::kOk);
    EXPECT_EQ(stsd.GetEntry(1)->format, "enca"_4cc);
  }
  ASSERT_EQ(stsd.AddEntry({.codec = "h263"_4cc, .configuration = kH263Payload}), Status::kOk);
  // Changes the size fields of the entry that is already built, while the d263 payload stays as it
  // was.
  stsd.SetDimensions(320, 240);
  EXPECT_EQ(stsd.GetRate(), 30002U);
  EXPECT_EQ(WriteBox(stsd),
            SampleDescription(VisualEntry("s263", 320, 240, Box("d263", kH263Payload))));
}

TEST(SampleDescriptionBuilding, WritesAdjustedRates) {
  CMP4SampleDescriptionAtom stsd;
  ASSERT_EQ(stsd.AddEntry(Aac()), Status::kOk);
  // The average comes first in this call, but the descriptor stores the maximum first, hence the
  // swapped pair below.
  stsd.SetBitrates(96000, 112000);
  // 88200 is beyond the 65535 that the whole part of the rate field can hold. Cut to 16 bits it
  // would read 22664.
  stsd.SetRate(88200);
  const Bytes written = WriteBox(stsd);
  EXPECT_TRUE(Contains(written, U32s(112000, 96000)));
  // Channels, sample size, and no rate rather than its low 16 bits.
  EXPECT_TRUE(Contains(written, Join(U16(2), U16(16), U32s(0, 0))));
}

}  // namespace
