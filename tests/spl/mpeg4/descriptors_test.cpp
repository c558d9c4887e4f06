/*
 * Reads MPEG-4 object descriptors from bytes, writes them back and compares. Descriptors nest: an
 * object holds streams, a stream holds a decoder and a sync layer configuration, and the decoder
 * configuration holds the codec's own setup. The helpers compose this nesting from the inside out,
 * and RoundTrip checks parsing and writing against each other.
 */
#include <gtest/gtest.h>

#include "spl/mpeg4/object_descriptors.h"
#include "support/byte_builder.h"

namespace SPL_MPEG4 {
namespace {

template <class... Piece>
Bytes Tagged(uint8_t tag, const Piece&... pieces) {
  const Bytes body = Join(pieces...);
  // The size is one byte, so a body must stay within 255 bytes.
  return Join(U8(tag), U8(body.size()), body);
}

Bytes Config(const char* object_and_stream, const Bytes& info) {
  return Tagged(4, Hex(object_and_stream), U24(0x600), U32s(128000, 96000), Tagged(5, info));
}

Bytes AacStream(uint16_t id) {
  return Tagged(3, U16(id), U8(0), Config("40 15", Hex("12 10")), Hex("06 01 02"));
}

Bytes AvcRecord() { return Hex("01 64 00 1f ff e4 0001 67 0001 68 0001 69 0002 6a 6b 01 0001 68"); }

// Empty if the descriptor cannot be written.
template <class Kind>
Bytes Written(const Kind& descriptor, size_t capacity = 1024) {
  // The filler is not zero, so that bytes the writer skips show up in a comparison.
  Bytes buffer(capacity, 0xAA);
  SPL::BitstreamWriter writer(buffer);
  return descriptor.Write(writer) ? First(buffer, writer.GetPosition()) : Bytes();
}

template <class Kind>
Kind RoundTrip(const Bytes& bytes) {
  Kind descriptor;
  // Every shorter piece goes through the same object first, so the full parse also has to get rid
  // of what those left behind.
  for (size_t size = 0; size < bytes.size(); ++size) descriptor.Parse(First(bytes, size));
  EXPECT_EQ(descriptor.Parse(Join(bytes, Hex("06 01 01"))), bytes.size());
  EXPECT_TRUE(descriptor.IsValid());
  EXPECT_EQ(Written(descriptor), bytes);
  return descriptor;
}

TEST(Descriptors, ReadAndWriteAnAudioStream) {
  auto stream = RoundTrip<MPEG4DescriptorES>(AacStream(1));
  EXPECT_EQ(stream.decoder_config.buffer_size_db, 0x600u);
  EXPECT_EQ(stream.decoder_config.avg_bitrate, 96000u);
  EXPECT_TRUE(stream.sl_config.use_time_stamps_flag);
  auto& audio = stream.decoder_config.decoder_specific_info.audio.value();
  EXPECT_EQ(audio.sample_rate, 44100u);
  EXPECT_EQ(audio.channel_configuration, 2);
  // With the kept bytes gone, the writer has to build them from the fields and must arrive at the
  // same result.
  audio.bytes.clear();
  EXPECT_EQ(Written(stream), AacStream(1));
}

TEST(Descriptors, ReadAndWriteAnAvcStream) {
  // 0xa5 announces the ids behind it: 1 for the dependency, 0 for no URL, 1 for the clock
  // reference, then priority 5.
  const Bytes bytes = Tagged(3, Hex("0002 a5 0007 0009"), Config("21 11", AvcRecord()));
  auto stream = RoundTrip<MPEG4DescriptorES>(bytes);
  EXPECT_EQ(stream.depends_on_es_id, 7);
  EXPECT_EQ(stream.ocr_es_id, 9);
  auto& avc = stream.decoder_config.decoder_specific_info.avc.value();
  EXPECT_EQ(avc.sequence_parameter_sets.at(3), Hex("6a 6b"));
  avc.bytes.clear();
  EXPECT_EQ(Written(stream), bytes);
}

TEST(Descriptors, KeepTheBytesOfConfigurationsThatTheyCannotRead) {
  // The second record promises two bytes and has one, the third breaks off after its first byte.
  // They yield no parameter sets, yet are written back unchanged.
  for (const char* record : {"01 64 00 1f 03 e1 0001 67", "01 64 00 1f ff e1 0002 67", "01"}) {
    const auto config = RoundTrip<MPEG4DescriptorDecoderConfig>(Config("21 11", Hex(record)));
    EXPECT_TRUE(config.decoder_specific_info.avc.value().sequence_parameter_sets.empty());
  }
  EXPECT_TRUE(RoundTrip<MPEG4DescriptorDecoderConfig>(Config("20 11", Hex("b0")))
                  .decoder_specific_info.raw);
  EXPECT_FALSE(RoundTrip<MPEG4DescriptorDecoderConfig>(Tagged(4, Hex("6b 15"), Zeros(11)))
                   .decoder_specific_info.IsValid());
}

TEST(Descriptors, ReadAndWriteSyncLayerLayouts) {
  // 0xC1 leaves time stamps off and announces durations, so a scale, two durations and two start
  // stamps follow. The first stamp needs its 33rd bit.
  Bits bits = Bits().U(8, 0).U(8, 0xC1).U(32, 90000).U(32, 0).U(8, 33).U(24, 0).U(14, 5).U(2, 0);
  bits.U(32, 1000).U(16, 40).U(16, 41).U(33, 0x1'0000'0001).U(33, 2);
  auto config = RoundTrip<MPEG4DescriptorSLConfig>(Tagged(6, bits.Done()));
  EXPECT_EQ(config.packet_seq_num_length, 5);
  EXPECT_EQ(config.composition_unit_duration, 41);
  EXPECT_EQ(config.start_decoding_time_stamp, 0x1'0000'0001u);

  config.Parse(Hex("06 01 01"));
  EXPECT_TRUE(config.IsValid());
  EXPECT_EQ(config.time_stamp_resolution, 1000u);
  EXPECT_EQ(config.start_decoding_time_stamp, 0u);
}

TEST(Descriptors, ReadWriteAndMergeObjects) {
  auto initial = RoundTrip<MPEG4DescriptorIOD>(
      Tagged(29, Hex("10 01"), Tagged(2, Hex("00 5f 01 02 03 04 05"), AacStream(1), AacStream(2))));
  EXPECT_EQ(initial.audio_profile_level_indication, 3);
  EXPECT_EQ(initial.FindES(2), &initial.streams.at(1));
  EXPECT_EQ(initial.FindES(3), nullptr);
  EXPECT_FALSE(initial.Parse(Hex("1d 04 10 01 03 00")));

  const Bytes bare = Hex("03 03 0002 00");
  auto object = RoundTrip<MPEG4DescriptorOD>(Tagged(1, Hex("01 5f"), AacStream(1), AacStream(2)));
  // Stream 2 is replaced in its place, stream 3 is appended, and the object's own 5f stays.
  object.MergeES(RoundTrip<MPEG4DescriptorOD>(Tagged(1, Hex("01 9f"), bare, AacStream(3))));
  EXPECT_EQ(Written(object), Tagged(1, Hex("01 5f"), AacStream(1), bare, AacStream(3)));
}

TEST(Descriptors, PassOverUnknownAndIncompleteChildren) {
  MPEG4DescriptorES stream;
  // The content of the unknown child looks like a sync layer configuration but must be passed over
  // with it, so the 2 comes from the real one.
  stream.Parse(
      Tagged(3, Hex("0001 00"), Tagged(0x0E, Hex("06 01 01 00")), Hex("04 02 40 15  06 01 02")));
  EXPECT_FALSE(stream.decoder_config.IsValid());
  EXPECT_EQ(stream.sl_config.predefined, 2);

  // 0x80 is taken as a size of 128, which with the tag and the size byte makes 130, although just
  // five bytes are there.
  EXPECT_EQ(stream.Parse(Hex("03 80 80 80 19")), 130u);
  EXPECT_EQ(stream.es_id, 0x8080);

  // Each claims to hold all that follow.
  Bytes nested;
  for (int i = 0; i < 100'000; ++i) nested.insert(nested.end(), {0x01, 0xFF, 0x00, 0x1F});
  // Nothing is expected of the result; the depth must not exhaust the stack.
  MPEG4DescriptorParser().ParseDescriptors(nested);
}

TEST(Descriptors, FailToWriteWhatDoesNotFit) {
  MPEG4DescriptorDecoderSpecificInfo info;
  info.raw = {Zeros(255)};
  EXPECT_EQ(Written(info).size(), 257u);
  EXPECT_TRUE(Written(info, 256).empty());
  // One more than the size byte can express, so the room in the buffer does not help.
  info.raw = {Zeros(256)};
  EXPECT_TRUE(Written(info).empty());
}

}  // namespace
}  // namespace SPL_MPEG4
