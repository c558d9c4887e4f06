/*
 * Checks the `esds` box in three directions: reading descriptors, analysing the codec data inside
 * them, and building and writing them from a `StreamDescription`. The helpers make the bytes:
 * `DecoderConfig` gives the fixed part, `Esds` a whole box around some codec data, and `Layer` an
 * MPEG-4 video header. The object type in the decoder config selects the analysis, so the same
 * bytes can describe a stream under one type and mean nothing under another. Video rates are in
 * thousandths of a frame per second. A stream that was built is in some tests written and read
 * again, to show that the codec data survives.
 */
#include "boxes/entries/es_descriptor.h"

#include <cstring>

#include "configuration_testing.h"

namespace {

// streamType 5, bufferSizeDB 768, maxBitrate 70000 and avgBitrate 64000.
Bytes DecoderConfig(uint8_t object_type) {
  // The length 0x0d counts the 13 bytes from the object type to the average rate. In 0x15 the
  // stream type 5 stands above two flag bits.
  return Join(Hex("04 0d"), U8(object_type), U8(0x15), U24(768), U32s(70000, 64000));
}

Bytes Esds(uint8_t object_type, const Bytes& info) {
  // Lengths come in groups of seven bits, with the top bit set if another byte follows: 128 bytes
  // give 81 00. Two groups reach up to 16383 bytes.
  const Bytes length = Bits().U(1, 1).U(7, info.size() >> 7).U(1, 0).U(7, info.size() & 127).Done();
  // The outer length stays 0x19 whatever the size of `info`, so the codec data has to be taken by
  // its own length.
  return Box("esds", FullHeader(0), Hex("03 19 0001 00"), DecoderConfig(object_type), U8(5), length,
             info, Hex("06 01 02"));
}

// A video object layer of 176 x 144 with a fixed rate if there is an `increment`.
Bytes Layer(uint8_t aspect, uint16_t resolution, std::optional<uint16_t> increment = {}) {
  Bits bits;
  bits.U(32, 0x120).U(1, 0).U(8, 1).U(1, 0).U(4, aspect).U(3, 0).U(1, 1).U(16, resolution).U(1, 1);
  bits.Flag(increment.has_value());
  // The increment is as wide as the largest value below the resolution needs: for 25 that is 24,
  // and so 5 bits. A different width would shift the picture size behind it.
  if (increment) bits.U(std::bit_width(resolution - 1u), *increment);
  return bits.U(1, 1).U(13, 176).U(1, 1).U(13, 144).U(1, 1).U(9, 0b010001100).Done();
}

StreamDescription Stream(Bytes configuration) {
  StreamDescription stream;
  stream.configuration = std::move(configuration);
  return stream;
}

TEST(EsDescriptor, ReadsEveryFormOfTheDescriptor) {
  const Bytes config = DecoderConfig(0x6B);
  const Bytes info = Hex("05 02 abcd");
  // The second payload pads its lengths to four bytes. In the third the flags 0xbf announce two
  // more ids, 0002 and 0003, which have to be skipped. The fourth lacks the outer descriptor and
  // has two bytes between its first byte and the decoder config. The last two have no codec data,
  // one with another descriptor in its place and one with nothing.
  const struct {
    Bytes payload, info;
  } cases[] = {
      {Join(Hex("03 14 0001 00"), config, info), Hex("abcd")},
      {Join(Hex("03 80808095 0001 00"), config, Hex("05 80808082 abcd 060102")), Hex("abcd")},
      {Join(Hex("03 20 0001 bf 0002 0003"), config, info), Hex("abcd")},
      {Join(Hex("04 0001"), config, info), Hex("abcd")},
      {Join(Hex("03 15 0001 00"), config, Hex("060102")), {}},
      {Join(Hex("03 15 0001 00"), config), {}},
  };
  for (const auto& [payload, expected_info] : cases) {
    SCOPED_TRACE(testing::PrintToString(payload));
    CMP4ESDAtom esds;
    ASSERT_EQ(ReadBox(esds, Box("esds", FullHeader(0), payload)), Status::kOk);
    EXPECT_EQ(Copy(esds.GetDecoderSpecificInfo()), expected_info);
    EXPECT_EQ(esds.GetObjectTypeIndication(), 0x6B);
    EXPECT_EQ(esds.GetStreamType(), 5);
    EXPECT_EQ(esds.GetBufferSizeDB(), 768u);
    EXPECT_EQ(esds.GetMaxBitrate(), 70000u);
    EXPECT_EQ(esds.GetAvgBitrate(), 64000u);
  }
}

TEST(EsDescriptor, RefusesWhatDoesNotFit) {
  const Bytes config = DecoderConfig(0x40);
  // The outer length 0x13 is 19: 3 bytes of head, 15 of decoder config and one more, which is too
  // short for the tag and length of the codec data. The second payload lacks the last byte of its
  // config, and the third claims 268435455 bytes.
  for (const Bytes& payload : {Join(Hex("03 13 0001 00"), config, Hex("05 02 1210")),
                               Join(Hex("03 19 0001 00"), First(config, 14)),
                               Join(Hex("03 19 0001 00"), config, Hex("05 ffffff7f 1210"))}) {
    CMP4ESDAtom esds;
    // With zeros behind the box the stream has bytes enough, so the limit of the box or descriptor
    // must stop the read.
    EXPECT_EQ(ReadBox(esds, Join(Box("esds", FullHeader(0), payload), Zeros(40))),
              Status::kReadPastBox);
  }
}

TEST(EsDescriptor, AnalysesAnAudioSpecificConfig) {
  // Five, four and four bits make up the config, and three zeros fill the second byte. In 12 10
  // this gives type 2, frequency index 4 (44100) and 2 channels.
  const auto config = [](uint8_t type, uint8_t frequency_index, uint8_t channels) {
    return Bits().U(5, type).U(4, frequency_index).U(4, channels).U(3, 0);
  };
  // Channel codes are not plain counts: 7 means 8 channels, 11 means 7 and 13 means 24. Index 13
  // has no rate and gives 0, while 15 is followed by the rate itself in 24 bits. A type of 31 is
  // an escape with six more bits, here 32 + 7 = 39. One byte is too short to tell anything.
  const struct {
    Bytes info;
    uint32_t rate, channels;
  } cases[] = {
      {Hex("1210"), 44100, 2},
      {Hex("12"), 0, 0},
      {{}, 0, 0},
      {config(2, 12, 7).Done(), 7350, 8},
      {config(2, 13, 11).Done(), 0, 7},
      {config(23, 3, 13).Done(), 48000, 24},
      {Bits().U(5, 2).U(4, 15).U(24, 37800).U(4, 7).U(3, 0).Done(), 37800, 8},
      {Bits().U(5, 31).U(6, 7).U(4, 3).U(4, 2).Done(), 48000, 2},
      // SBR gives its own rate, whether it is signalled in front or behind.
      {Hex("2b 11 88 00"), 48000, 2},
      {config(2, 6, 2).U(11, 0x2B7).U(5, 5).U(1, 1).U(4, 3).Done(), 48000, 2},
  };
  for (const auto& [info, rate, channels] : cases) {
    // All four object types stand for AAC and must lead to the same analysis.
    for (const uint8_t object_type : {0x40, 0x66, 0x67, 0x68}) {
      SCOPED_TRACE(testing::PrintToString(info));
      CMP4ESDAtom esds;
      ASSERT_EQ(ReadBox(esds, Esds(object_type, info)), Status::kOk);
      EXPECT_EQ(esds.GetRate(), rate);
      EXPECT_EQ(esds.GetFormat().channel_count, channels);
    }
  }
}

TEST(EsDescriptor, CountsTheChannelsThatAnEncoderWasGiven) {
  // The layouts without a channel configuration are spelled out in a program config element.
  const std::pair<std::string, uint32_t> layouts[] = {
      {"mono", 1}, {"quad", 4}, {"5.1", 6}, {"6.1", 7}, {"7.1", 8}};
  for (const auto& [layout, channels] : layouts) {
    const std::string movie = MakeMedia(
        "aac.mov", TestAudio(32000, 0.1) + "-af aformat=channel_layouts=" + layout + " -c:a aac");
    CMP4ESDAtom esds;
    ASSERT_EQ(ReadBox(esds, CutBox(movie, "esds")), Status::kOk);
    EXPECT_EQ(esds.GetFormat().channel_count, channels);
    EXPECT_EQ(esds.GetRate(), 32000u);
  }
}

TEST(EsDescriptor, AnalysesAVideoObjectLayer) {
  // With an increment the rate is a quotient: 30000 / 1001 gives 29970, and an increment of 0
  // leaves 30000. Without one the resolution is all there is, and it is scaled by its size: 25
  // becomes 25000, 2997 becomes 29970 and 600 stays. Aspect codes 0 and 6 name no ratio and give
  // 1:1.
  const struct {
    Bytes layer;
    uint32_t rate;
    uint16_t aspect_x, aspect_y;
  } cases[] = {
      {Layer(1, 30000, 1001), 29970, 1, 1}, {Layer(2, 30000, 0), 30000, 12, 11},
      {Layer(5, 2997), 29970, 40, 33},      {Layer(6, 25), 25000, 1, 1},
      {Layer(0, 600), 600, 1, 1},
  };
  for (const auto& [layer, rate, aspect_x, aspect_y] : cases) {
    CMP4ESDAtom esds;
    // The byte after the start code 000001b0 is the profile, 0xF5, which is checked below.
    ASSERT_EQ(ReadBox(esds, Esds(0x20, Join(Hex("000001b0 f5"), layer))), Status::kOk);
    const ElementaryStreamFormat& format = esds.GetFormat();
    EXPECT_EQ(format.profile, 0xF5);
    EXPECT_EQ(std::pair(format.width, format.height), std::pair(176u, 144u));
    EXPECT_EQ(std::pair(format.pixel_aspect_x, format.pixel_aspect_y),
              std::pair(aspect_x, aspect_y));
    EXPECT_EQ(format.rate, rate);
  }
}

TEST(EsDescriptor, TellsNothingOfVideoWithoutAHeaderNearTheStart) {
  // A layer behind 128 other bytes is too far in to be found, and one behind 00000001 67 is passed
  // over as well. Object type 0x61 is MPEG-2 video, for which a layer header means nothing.
  const std::pair<uint8_t, Bytes> cases[] = {
      {0x20, Join(Bytes(128, 0xFF), Layer(1, 25))},   {0x20, Hex("000000")}, {0x20, {}},
      {0x20, Join(Hex("00000001 67"), Layer(1, 25))}, {0x61, Layer(1, 25)},
  };
  for (const auto& [object_type, info] : cases) {
    CMP4ESDAtom esds;
    ASSERT_EQ(ReadBox(esds, Esds(object_type, info)), Status::kOk);
    // Codec data that cannot be analysed is no error and is still handed out unchanged.
    EXPECT_EQ(Copy(esds.GetDecoderSpecificInfo()), info);
    EXPECT_EQ(esds.GetFormat().width, 0u);
  }
}

TEST(EsDescriptor, ReadsTheVisualHeadersOfEncoders) {
  for (const std::string encoder : {"mpeg4 -bf 2", "libxvid"}) {
    // 64:45 is not among the ratios that have an aspect code, so the encoder has to spell out both
    // numbers.
    const std::string movie = MakeMedia(
        "visual.mp4", TestVideo("160x96", "25", 0.2) + "-vf setsar=64/45 -c:v " + encoder);
    CMP4ESDAtom esds;
    ASSERT_EQ(ReadBox(esds, CutBox(movie, "esds")), Status::kOk) << encoder;
    const ElementaryStreamFormat& format = esds.GetFormat();
    EXPECT_EQ(std::pair(format.width, format.height), std::pair(160u, 96u));
    EXPECT_EQ(std::pair(+format.pixel_aspect_x, +format.pixel_aspect_y), std::pair(64, 45));
    EXPECT_EQ(format.rate, 25000u);
  }
}

TEST(EsDescriptor, WritesTheFormOfEachMediaKindAndProfile) {
  const auto full = [](std::string_view head, std::string_view config, uint32_t bitrate) {
    // The config length 0x14 is 13 + 7, as the codec data is nested in it with its tag and four
    // length bytes. The outer 0x1f is 3 for the head, 5 + 20 for the config and 3 for the closing
    // descriptor.
    return Join(Hex("03 8080801f"), Hex(head), Hex("04 80808014 6a"), Hex(config),
                U32s(bitrate, bitrate), Hex("05 80808002 1210 060102"));
  };
  // The byte in front of the buffer size carries the stream type: 0x15 is 5 for sound, 0x11 is 4
  // for video, 0x05 is 1 and 0x0d is 3. The recorder profile uses one-byte lengths, leaves out the
  // codec data and writes an average rate of 0.
  const struct {
    FourCC kind;
    MP4AtomSettings settings;
    Bytes payload;
  } cases[] = {
      {"soun"_4cc, {}, full("0000 10", "15 000600", 128000)},
      {"vide"_4cc, {.compact_profile = true}, full("0000 00", "11 014000", 192000)},
      {"odsm"_4cc, {.profile_number = 11}, full("0002 00", "05 000123", 0)},
      {"sdsm"_4cc, {}, full("0001 10", "0d 000003", 0)},
      {"vide"_4cc,
       {.recorder_profile = true},
       Join(Hex("03 15 0000 1f  04 0d 6a 11 000123"), U32s(192000, 0), Hex("060102"))},
  };
  for (const auto& [kind, settings, payload] : cases) {
    const ScopedSettings scope(settings);
    CMP4ESDAtom esds;
    ASSERT_EQ(esds.BuildFromStream(Stream(Hex("1210")), kind, 0x6A, 0), Status::kOk);
    // The value appears as 000123 in the `odsm` and recorder payloads; the other three have a
    // buffer size of their own.
    esds.SetBufferSizeDB(0x123);
    EXPECT_EQ(WriteBox(esds), Box("esds", FullHeader(0), payload));
  }

  CMP4BaseStream stream;
  stream.AllocateWriteBuffer(100);
  // A box that was neither read nor built is refused, although the buffer has room.
  EXPECT_EQ(CMP4ESDAtom().Write(stream), Status::kSizeMismatch);
}

TEST(EsDescriptor, BuildsFromAac) {
  // The first data is an ADTS frame, whose header is turned into the two-byte config 1210. The
  // others are configs already and stay as they are. The profile depends on rate, channels and the
  // two flags: 1308 gives 0x28, but 0x30 with `has_ps`. The 24 channels of 11e8 have no profile
  // and give 0.
  const struct {
    Bytes data, info;
    bool has_sbr, has_ps;
    uint8_t profile;
  } cases[] = {
      {Hex("fff15080021ffc 2100"), Hex("1210"), false, false, 0x29},
      {Hex("1308"), Hex("1308"), false, false, 0x28},
      {Hex("1308"), Hex("1308"), false, true, 0x30},
      {Hex("1030"), Hex("1030"), true, true, 0x2F},
      {Hex("11b8"), Hex("11b8"), false, false, 0x50},
      {Hex("11e8"), Hex("11e8"), false, false, 0},
  };
  for (const auto& [data, info, has_sbr, has_ps, profile] : cases) {
    StreamDescription stream = Stream(data);
    stream.has_sbr = has_sbr;
    stream.has_ps = has_ps;
    CMP4ESDAtom esds;
    ASSERT_EQ(esds.BuildFromStream(stream, "soun"_4cc, 0x40, "aac "_4cc), Status::kOk);
    EXPECT_EQ(Copy(esds.GetDecoderSpecificInfo()), info);
    EXPECT_EQ(esds.GetFormat().profile, profile);
  }
}

TEST(EsDescriptor, BuildsFromTheFirstMpegAudioFrame) {
  // The frame size follows from the header: 144 * 32000 / 48000 = 96 bytes, 4 of header and 92 of
  // zeros.
  const Bytes frame = Join(Hex("fffb14c0"), Zeros(92));  // Layer III, 32 kbit/s, 48 kHz, mono.
  CMP4ESDAtom esds;
  // Five stray bytes must be skipped, and of the two frames just the first becomes the codec data.
  ASSERT_EQ(esds.BuildFromStream(Stream(Join(Zeros(5), frame, frame)), "soun"_4cc, 0x6B, 0),
            Status::kOk);
  EXPECT_EQ(esds.GetRate(), 48000u);
  EXPECT_EQ(esds.GetFormat().channel_count, 1u);
  EXPECT_EQ(esds.GetFormat().sample_size, 96u);

  CMP4ESDAtom read;
  ASSERT_EQ(ReadBox(read, WriteBox(esds)), Status::kOk);
  EXPECT_EQ(Copy(read.GetDecoderSpecificInfo()), frame);
}

TEST(EsDescriptor, BuildsFromMpeg2Video) {
  for (const bool is_interlaced : {false, true}) {
    // A minimum equal to the maximum makes the bit rate constant. Without it no average can be
    // stated, hence the 0 expected below.
    const std::string options = is_interlaced ? "-flags +ildct+ilme" : "-minrate 2M";
    const Bytes data = LoadFile(
        MakeMedia("video.m2v", TestVideo("160x96", "30000/1001", 0.1) +
                                   "-aspect 16:9 -b:v 2M -maxrate 2M -bufsize 491520 " + options));
    CMP4ESDAtom esds;
    ASSERT_EQ(esds.BuildFromStream(Stream(data), "vide"_4cc, 0x61, 0), Status::kOk);
    const ElementaryStreamFormat& format = esds.GetFormat();
    EXPECT_EQ(std::pair(format.width, format.height), std::pair(160u, 96u));
    EXPECT_EQ(std::pair(+format.pixel_aspect_x, +format.pixel_aspect_y), std::pair(9, 16));
    EXPECT_EQ(std::pair(+format.profile, +format.level), std::pair(2, 2));
    EXPECT_EQ(format.rate, 29970u);
    EXPECT_EQ(format.is_interlaced, is_interlaced);
    // The encoder is given the buffer size in bits, the descriptor holds it in bytes.
    EXPECT_EQ(esds.GetBufferSizeDB(), 491520u / 8);
    EXPECT_EQ(esds.GetMaxBitrate(), 2'000'000u);
    EXPECT_EQ(esds.GetAvgBitrate(), is_interlaced ? 0u : 2'000'000u);

    CMP4ESDAtom read;
    ASSERT_EQ(ReadBox(read, WriteBox(esds)), Status::kOk);
    // The whole stream is kept as codec data, not just its headers.
    EXPECT_EQ(Copy(read.GetDecoderSpecificInfo()), data);
  }
}

TEST(EsDescriptor, TakesWhatALayerLeavesOpenFromTheStreamDescription) {
  StreamDescription stream = Stream(Layer(0, 600));
  stream.pixel_aspect_x = 2;
  // A frame of 400000 units of 100 ns lasts 40 ms, which gives 25000. One of 4000000 would mean
  // 2.5 frames per second and is ignored like a duration of 0, so the 600 of the layer stays.
  for (const auto& [duration, rate] : {std::pair(400'000, 25000u), {4'000'000, 600u}, {0, 600u}}) {
    stream.frame_duration_100ns = duration;
    CMP4ESDAtom esds;
    ASSERT_EQ(esds.BuildFromStream(stream, "vide"_4cc, 0x20, 0), Status::kOk);
    EXPECT_EQ(esds.GetRate(), rate);
    EXPECT_EQ(esds.GetFormat().pixel_aspect_x, 2);
    EXPECT_EQ(esds.GetFormat().pixel_aspect_y, 1);
  }
}

TEST(EsDescriptor, BuildsFromWholeFormatRecordsOnly) {
  // Copies a number in the byte order of the machine, as the records are laid out as in memory and
  // not in the big-endian order of the boxes.
  const auto host = [](auto value) {
    Bytes bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
  };
  // Each format has its fields at other offsets: the rate stands at byte 28 for `twos`, 16 for
  // `lpcm` and 34 for `ac-3`. The format decides this even where the object type is the 0x40 of
  // AAC.
  const struct {
    uint8_t object_type;
    FourCC format;
    Bytes record;
  } cases[] = {
      {0x00, "twos"_4cc, Join(Zeros(24), host(6), host(44100), host(24))},
      {0x40, "lpcm"_4cc, Join(Zeros(16), host(44100), Zeros(8), host(24), host(6))},
      {0x40, "ac-3"_4cc, Join(Zeros(34), host(uint16_t{44100}), Hex("06 00 18"))},
  };
  for (const auto& [object_type, format, record] : cases) {
    CMP4ESDAtom esds;
    ASSERT_EQ(esds.BuildFromStream(Stream(record), "soun"_4cc, object_type, format), Status::kOk);
    EXPECT_EQ(esds.GetRate(), 44100u);
    EXPECT_EQ(esds.GetFormat().channel_count, 6u);
    EXPECT_EQ(esds.GetFormat().sample_size, 24u);
    // One byte less cuts into the last field, so a record is taken whole or not at all.
    const StreamDescription cut = Stream(First(record, record.size() - 1));
    EXPECT_EQ(esds.BuildFromStream(cut, "soun"_4cc, object_type, format), Status::kMalformed);
  }

  CMP4ESDAtom esds;
  // No record at all is accepted, unlike a short one, and yields 48000 Hz and 2 channels.
  ASSERT_EQ(esds.BuildFromStream({}, "soun"_4cc, 0, "twos"_4cc), Status::kOk);
  EXPECT_EQ(std::pair(esds.GetRate(), esds.GetFormat().channel_count), std::pair(48000u, 2u));
}

TEST(EsDescriptor, DoesNotBuildWithoutTheHeadersOfTheCodec) {
  // Empty sound data is missing, while data without a valid frame or sequence header is not found.
  // ffffffff has the sync bits of a frame, but its other fields are invalid.
  const struct {
    FourCC kind;
    uint8_t object_type;
    Bytes data;
    Status status;
  } cases[] = {
      {"soun"_4cc, 0x40, {}, Status::kMissing},
      {"soun"_4cc, 0x6B, {}, Status::kMissing},
      {"soun"_4cc, 0x69, Zeros(20), Status::kNotFound},
      {"soun"_4cc, 0x6B, Hex("ffffffff"), Status::kNotFound},
      {"vide"_4cc, 0x61, Zeros(20), Status::kNotFound},
      {"vide"_4cc, 0x20, {}, Status::kReadPastBox},
  };
  for (const auto& [kind, object_type, data, status] : cases) {
    EXPECT_EQ(CMP4ESDAtom().BuildFromStream(Stream(data), kind, object_type, "aac "_4cc), status);
  }
}

}  // namespace
