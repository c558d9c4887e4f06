/*
 * Checks the bit reader and writer at their edges: word boundaries, the end of the data,
 * Exp-Golomb codes, emulation prevention bytes and a full buffer. Neither class reports an error
 * from a call; both set a flag that stays set, which callers look at after a series of calls.
 */
#include <gtest/gtest.h>

#include "spl/bitstream_reader.h"
#include "spl/bitstream_writer.h"
#include "support/byte_builder.h"

namespace SPL {
namespace {

TEST(BitstreamReader, ReadsAcrossWordsAndOverrunsWithOnes) {
  const Bytes data = Hex("12 34 56 78 9a bc de f0 11 22 33");
  BitstreamReader bits(data);
  EXPECT_EQ(bits.GetBytesFetched(), 8);
  EXPECT_EQ(bits.ReadBits(0), 0u);
  EXPECT_EQ(bits.ReadBits(12), 0x123u);
  EXPECT_EQ(bits.ReadBits(32), 0x456789ABu);
  // 12 + 32 + 36 = 80 bits lead to the last byte, so the read after the skip ends exactly with the
  // data and is no overrun.
  bits.SkipBits(36);
  EXPECT_EQ(bits.ReadBits(8), 0x33u);
  EXPECT_FALSE(bits.IsOverrun());

  // Past the end a read gives the value 1 whatever its width. To ReadUE that is a complete code
  // for 0, so a search for the end of leading zeros stops.
  EXPECT_EQ(bits.ReadBits(7), 1u);
  EXPECT_EQ(bits.ReadUE(), 0u);
  EXPECT_TRUE(bits.IsOverrun());
  bits.Init(data);
  EXPECT_EQ(bits.ReadBits(8), 0x12u);
  EXPECT_FALSE(bits.IsOverrun());
}

TEST(BitstreamReader, ReadsAWordAtEveryBitPosition) {
  const Bytes data = Hex("f0 0f 5a a5 c3 3c 96 69 e1 1e 87 78");
  const auto bit = [&](size_t at) { return data[at / 8] >> (7 - at % 8) & 1; };
  // The expected word is built bit by bit. Except at offsets 0, 32 and 64 it lies across two
  // 32-bit words.
  for (size_t offset = 0; offset + 32 <= 8 * data.size(); ++offset) {
    uint32_t expected = 0;
    for (size_t at = offset; at < offset + 32; ++at) expected = expected << 1 | bit(at);
    BitstreamReader bits(data);
    bits.SkipBits(offset);
    EXPECT_EQ(bits.ReadBits(32), expected) << offset;
    EXPECT_EQ(bits.GetBitsLeft(), static_cast<int32_t>(8 * data.size() - offset - 32));
  }
}

TEST(BitstreamReader, EndsAShortBufferWithAnOverrun) {
  const Bytes data = Hex("ab cd ef");
  BitstreamReader bits(data);
  EXPECT_EQ(bits.ReadBits(24), 0xABCDEFu);
  EXPECT_FALSE(bits.IsOverrun());
  EXPECT_EQ(bits.ReadBit(), 1u);
  EXPECT_TRUE(bits.IsOverrun());
  EXPECT_EQ(bits.GetBitsLeft(), 0);
}

TEST(BitstreamReader, StaysOverrunAfterAPeekPastTheData) {
  const Bytes data = Hex("00");
  BitstreamReader bits(data);
  // Eight bits exist. The peek for nine already sets the state, so ReadUE gives 0 although the
  // zero bits were not consumed.
  EXPECT_EQ(bits.PeekBits(9), 1u);
  EXPECT_EQ(bits.ReadUE(), 0u);
}

TEST(BitstreamReader, ReadsExpGolombCodes) {
  const Bytes codes = Hex("a6 43 80");  // 1 010 011 00100 00111
  BitstreamReader unsigned_bits(codes);
  for (const uint32_t value : {0, 1, 2, 3, 6}) EXPECT_EQ(unsigned_bits.ReadUE(), value);
  BitstreamReader signed_bits(codes);
  // Codes 1, 2, 3 and 6 map to 1, -1, 2 and -3: odd ones are positive, even ones negative.
  for (const int32_t value : {0, 1, -1, 2, -3}) EXPECT_EQ(signed_bits.ReadSE(), value);

  // 31 zeros, a one and 31 ones make 2^32 - 1, less one. Forty zeros are more than 32 bits can
  // express, and the signed result stops at INT32_MAX.
  const Bytes longest = Hex("00 00 00 01 ff ff ff fe");
  EXPECT_EQ(BitstreamReader(longest).ReadUE(), 0xFFFFFFFEu);
  const Bytes too_long = Hex("00 00 00 00 00 ff ff ff ff ff ff");
  EXPECT_EQ(BitstreamReader(too_long).ReadSE(), INT32_MAX);
}

TEST(BitstreamReader, DropsEmulationPrevention) {
  // A 03 is dropped after two zeros, and the count of zeros then starts again, so the second 03
  // stays in the next two cases. In the last, the pattern crosses the eight bytes fetched first,
  // and the final 03 must not count as data left.
  const std::pair<const char*, const char*> cases[] = {
      {"67 00 00 03 01", "67 00 00 01"},
      {"00 00 03 03", "00 00 03"},
      {"00 00 03 00 03", "00 00 00 03"},
      {"11 22 33 44 55 66 77 00 00 03 01 99 00 00 03", "11 22 33 44 55 66 77 00 00 01 99 00 00"},
  };
  for (const auto& [stored, expected] : cases) {
    const Bytes data = Hex(stored);
    BitstreamReader bits(data, true);
    Bytes read;
    while (bits.GetBitsLeft() > 0) read.push_back(static_cast<uint8_t>(bits.ReadBits(8)));
    EXPECT_EQ(read, Hex(expected));
    EXPECT_FALSE(bits.IsOverrun());

    BitstreamReader plain(data);
    EXPECT_EQ(plain.GetBitsLeft(), static_cast<int32_t>(8 * data.size()));
    read.clear();
    while (plain.GetBitsLeft() > 0) read.push_back(static_cast<uint8_t>(plain.ReadBits(8)));
    EXPECT_EQ(read, data) << "without the option every byte is read";
  }
}

TEST(BitstreamWriter, LeavesOtherBitsAlone) {
  Bytes buffer = Hex("00 ff ff ff");
  BitstreamWriter writer(buffer);
  // The value comes first, then the width: 101 and 11111 make bf. The six skipped bits stay ones,
  // and the four zeros fall on both sides of a byte boundary, giving fc 3f.
  writer.PutBits(5, 3);
  writer.PutBits(0x1F, 5);
  writer.SkipBits(6);
  writer.PutBits(0, 4);
  // The position is in bytes, not bits.
  writer.SetPosition(3);
  writer.PutByte(0x42);
  EXPECT_EQ(buffer, Hex("bf fc 3f 42"));
  EXPECT_FALSE(writer.IsOverflow());
}

TEST(BitstreamWriter, NeverWritesPastItsCapacity) {
  Bytes buffer(8);
  // The writer is told of three bytes out of eight, so a write too far would show in the rest. Of
  // 03 04 the first still fits and is written. Moving to position 5 does not make writing possible
  // again.
  BitstreamWriter writer({buffer.data(), 3});
  writer.PutU16(0x0102);
  writer.PutBytes(Hex("03 04"));
  writer.PutBits(~0ull, 16);
  writer.Fill(0xFF, 4);
  writer.SetPosition(5);
  writer.PutByte(0xFF);
  EXPECT_EQ(buffer, Hex("01 02 03 00 00 00 00 00"));
  EXPECT_TRUE(writer.IsOverflow());
}

}  // namespace
}  // namespace SPL
