/*
 * Runs the same reads over borrowed memory, a copied block, a file and a callback reader, and
 * expects the same values and the same end of data from each. ExpectValues is the shared
 * yardstick: it consumes kValues from the first byte to the last, so a stream has to stand at
 * position 0 before it. FakeReader adds the trouble that memory cannot give, such as short
 * deliveries, failed seeks and a size that is not true. Further tests cover writing, bit reads,
 * refills and the sources beneath the streams.
 */
#include "io/base_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "io/bit_stream_reader.h"
#include "io/cached_stream.h"
#include "io/data_source.h"
#include "support/box_testing.h"
#include "support/media.h"

namespace {

// Hands over at most `most` bytes a call, and claims to have `size`.
class FakeReader final : public IMP4DataReader {
 public:
  explicit FakeReader(Bytes bytes) : data(std::move(bytes)) {}
  uint64_t GetSize() const override { return size; }
  Status ReadAt(std::span<uint8_t> buffer, uint64_t position, size_t& got) override {
    ++reads;
    // At the end `got` keeps what the caller put there, whether the call fails or reports kOk.
    if (position >= data.size()) return fails_at_end ? Status::kInvalidArgument : Status::kOk;
    got = std::min({buffer.size(), most, data.size() - position});
    std::copy_n(&data[position], got, buffer.begin());
    return Status::kOk;
  }
  Status Seek(uint64_t) override {
    // The number of calls still to fail: 2 makes two calls fail and the third succeed. It goes on
    // falling below zero, which still means success.
    return seek_failures-- > 0 ? Status::kInvalidArgument : Status::kOk;
  }

  Bytes data;
  // Has to be declared after `data`, since members are initialized in order of declaration. A test
  // can raise it to promise more than there is.
  uint64_t size = data.size();
  size_t most = SIZE_MAX;
  bool fails_at_end = true;  // Or delivers nothing there.
  int reads = 0;
  int seek_failures = 0;
};

// The returned pointer closes the file, so it has to outlive the stream that reads from it. Binary
// mode keeps the bytes free of line-end translation.
auto OpenAsFile(const Bytes& bytes) {
  return std::unique_ptr<std::FILE, int (*)(std::FILE*)>(
      std::fopen(SaveFile("stream", bytes).c_str(), "rb"), std::fclose);
}

// The pattern repeats every 251 bytes, a prime, so data misplaced by a power of two does not match
// by chance.
Bytes Counting(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  return bytes;
}

// 28 bytes: the fields take the first 24, `eeee` is skipped, and `abcd` is left as a tail too
// short for a 32-bit read.
const Bytes kValues = Hex("01 0203 040506 0708090a 0b0c0d0e0f101112 ff80 00018000 eeee abcd");

void ExpectValues(CMP4BaseStream& stream) {
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  uint32_t u24 = 0, u32 = 0;
  uint64_t u64 = 0;
  float fixed8 = 0, fixed16 = 0;
  // A braced list is evaluated from left to right, which puts the reads in the order of the bytes.
  // The fixed-point values are 0xFF80 / 256 = 255.5 and 0x00018000 / 65536 = 1.5. The read into
  // null passes over two bytes.
  for (const Status status :
       {stream.ReadU8(u8), stream.ReadU16(u16), stream.ReadU24(u24), stream.ReadU32(u32),
        stream.ReadU64(u64), stream.ReadFixedPoint8(fixed8), stream.ReadFixedPoint16(fixed16),
        stream.Read(nullptr, 2)}) {
    EXPECT_EQ(status, Status::kOk);
  }
  EXPECT_EQ(std::tuple(u8, u16, u24, u32, u64, fixed8, fixed16),
            std::tuple(1, 0x0203, 0x040506, 0x0708090A, 0x0B0C0D0E0F101112, 255.5f, 1.5f));

  // Two bytes remain. Asking for three fails and leaves the position at 26, whereas ReadU32 uses
  // them up, putting them in the upper half with zeros below. The last read then finds nothing and
  // leaves `u8` at the 1 it got first.
  EXPECT_EQ(stream.Read(&u32, 3), Status::kEndOfData);
  EXPECT_EQ(stream.GetPosition(), 26u);
  EXPECT_EQ(stream.ReadU32(u32), Status::kEndOfData);
  EXPECT_EQ(u32, 0xABCD0000);
  EXPECT_EQ(stream.ReadU8(u8), Status::kEndOfData);
  EXPECT_EQ(u8, 1);
}

TEST(BaseStream, ReadsTheSameFromEverySource) {
  CMP4BaseStream stream;
  ASSERT_EQ(stream.OpenExternal(kValues), Status::kOk);
  ExpectValues(stream);
  // The temporary is gone after this statement, so the reads that follow depend on the stream's
  // own copy.
  ASSERT_EQ(stream.OpenCopy(Bytes(kValues)), Status::kOk);
  ExpectValues(stream);
  const auto file = OpenAsFile(kValues);
  ASSERT_EQ(stream.OpenFile(file.get()), Status::kOk);
  ExpectValues(stream);
  FakeReader reader(kValues);
  // Fields wider than three bytes now have to be put together from several deliveries.
  reader.most = 3;
  ASSERT_EQ(stream.OpenReader(&reader), Status::kOk);
  ExpectValues(stream);

  CCachedStream cached;
  ASSERT_EQ(cached.OpenCopy(kValues), Status::kOk);
  ExpectValues(cached);
  ASSERT_EQ(cached.ResetAfterSeek(0), Status::kOk);
  ExpectValues(cached);
  // This file of 28 bytes already ends while the stream opens, which is reported, yet its data
  // must be readable. The same FILE was read to its end above, so opening must also start it
  // afresh.
  ASSERT_EQ(cached.OpenFile(file.get()), Status::kEndOfData);
  ExpectValues(cached);
}

TEST(BaseStream, ReadsAheadThroughAReader) {
  FakeReader reader(Counting(100'000));
  CMP4BaseStream stream;
  ASSERT_EQ(stream.OpenReader(&reader), Status::kOk);
  // 251 * 200 is a whole number of periods, so the next byte is 0. The fiftieth value covers bytes
  // 196 to 199 from there, C4 to C7. One ReadAt for it all shows that skipping fetches nothing and
  // that the 200 bytes come from one delivery.
  ASSERT_EQ(stream.Skip(251 * 200), Status::kOk);
  uint32_t value = 0;
  for (int i = 0; i < 50; ++i) ASSERT_EQ(stream.ReadU32(value), Status::kOk);
  EXPECT_EQ(value, 0xC4C5C6C7);
  EXPECT_EQ(reader.reads, 1);
}

// A reader that fails is a read error. One that has nothing more, in front of the size it said, has
// come to the end of its data, as a file that a transfer cut short does.
TEST(BaseStream, ReaderThatStopsShortEndsTheDataUnlessItFails) {
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails);
    FakeReader reader(Counting(10'000));
    reader.size = 20'000;
    reader.most = 700;
    reader.fails_at_end = fails;
    CMP4BaseStream stream;
    ASSERT_EQ(stream.OpenReader(&reader), Status::kOk);
    const Status short_read = fails ? Status::kReadError : Status::kEndOfData;
    Bytes bytes(10'001);
    EXPECT_EQ(stream.Read(bytes.data(), 10'001), short_read);
    uint32_t value = 0;
    // Two of the four bytes exist, so the read crosses the end of what the reader has.
    ASSERT_EQ(stream.Seek(9'998), Status::kOk);
    EXPECT_EQ(stream.ReadU32(value), short_read);
    // An earlier failure must not stick: after seeking back, exactly the 10,000 bytes that exist
    // are read without error.
    ASSERT_EQ(stream.Seek(0), Status::kOk);
    ASSERT_EQ(stream.Read(bytes.data(), 10'000), Status::kOk);
    EXPECT_EQ(First(bytes, 10'000), reader.data);
  }
}

TEST(BaseStream, Seeks) {
  CMP4BaseStream stream;
  EXPECT_EQ(stream.Seek(0), Status::kMalformed);
  ASSERT_EQ(stream.OpenExternal(kValues), Status::kOk);
  // With memory, the position just behind the last byte is refused already.
  EXPECT_EQ(stream.Seek(kValues.size()), Status::kInvalidArgument);

  FakeReader reader(kValues);
  ASSERT_EQ(stream.OpenReader(&reader), Status::kOk);
  EXPECT_EQ(stream.Seek(kValues.size() + 1), Status::kInvalidArgument);
  stream.SaveState();
  // Two failures in a row fail the seek while a single one does not, so Seek has to try a second
  // time.
  reader.seek_failures = 2;
  EXPECT_EQ(stream.Seek(5), Status::kInvalidArgument);
  reader.seek_failures = 1;
  EXPECT_EQ(stream.Seek(5), Status::kOk);
  EXPECT_EQ(stream.GetPosition(), 5u);
  // Moving by Seek does not count as consuming.
  EXPECT_EQ(stream.GetBytesConsumed(), 0u);
  ASSERT_EQ(stream.RestoreState(), Status::kOk);
  ExpectValues(stream);
  stream.Rewind();
  ExpectValues(stream);
}

TEST(BaseStream, WritesOnlyInsideItsOwnBlock) {
  CMP4BaseStream stream(kValues);
  EXPECT_EQ(stream.WriteU8(1), Status::kNotWritable);
  // The writes take 3 + 4 + 2 bytes and one for the aligned bits, 10 of 11. A 16-bit value no
  // longer fits, and neither do 9 bits. The bits 101 become a0 once filled up with zeros, and the
  // expected fixed-point bytes hold whole parts alone.
  stream.AllocateWriteBuffer(11);
  for (const Status status :
       {stream.WriteU24(0x010203), stream.WriteFixedPoint16(1.5f), stream.WriteFixedPoint8(2.5f),
        stream.WriteBits(3, 5), stream.AlignWrite()}) {
    EXPECT_EQ(status, Status::kOk);
  }
  EXPECT_EQ(stream.WriteU16(1), Status::kNotWritable);
  EXPECT_EQ(Copy({stream.GetBuffer(), stream.GetBytesWritten()}), Hex("010203 00010000 0200 a0"));
  EXPECT_EQ(stream.WriteBits(9, 0), Status::kNotWritable);
}

TEST(CachedStream, ReadsMoreThanItsBufferHolds) {
  const Bytes data = Counting(3'000'000);
  const auto file = OpenAsFile(data);
  CCachedStream stream;
  ASSERT_EQ(stream.OpenFile(file.get()), Status::kOk);
  Bytes read(data.size());
  ASSERT_EQ(stream.Read(read.data(), read.size()), Status::kOk);
  EXPECT_TRUE(read == data);

  // Bytes from here are A5 A6 A7 A8 A9. Three bits give 101, or 5; the next 32 begin in the middle
  // of A5 and end in A9; the last five are 01001, or 9. Together that is 40 bits, hence 5 bytes
  // consumed since the reset. One call takes at most 32 bits.
  ASSERT_EQ(stream.ResetAfterSeek(0xA5), Status::kOk);
  uint32_t value = 0;
  for (const auto& [count, expected] : {std::pair(3, 5u), {32, 0x2D353D45u}, {5, 9u}}) {
    ASSERT_EQ(stream.ReadBits(count, value), Status::kOk);
    EXPECT_EQ(value, expected);
  }
  EXPECT_EQ(stream.GetBytesConsumed(), 5u);
  EXPECT_EQ(stream.ReadBits(33, value), Status::kNotWritable);
}

TEST(CachedStream, KeepsACopyWholeThroughARefill) {
  CCachedStream stream;
  ASSERT_EQ(stream.OpenCopy(kValues), Status::kOk);
  ASSERT_EQ(stream.Skip(5), Status::kOk);
  // A copy has nothing further to load, so the refill fails. It must not discard the five bytes
  // already passed, because the reset goes back to them.
  EXPECT_EQ(stream.Refill(1), Status::kEndOfData);
  ASSERT_EQ(stream.ResetAfterSeek(0), Status::kOk);
  ExpectValues(stream);
}

TEST(DataSource, DeliversWhatIsLeftAndThenTheEnd) {
  Bytes room(5, 0xEE);
  size_t got = 0;
  CBufferSource block(10);
  ASSERT_EQ(block.Seek(8), Status::kOk);
  EXPECT_EQ(block.Read(room, got), Status::kOk);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(room, Bytes(5, 0xEE));  // The block is in the buffer already.
  EXPECT_EQ(block.Read(room, got), Status::kEndOfData);
  EXPECT_EQ(got, 0u);

  const auto file = OpenAsFile(Counting(7));
  CFileSource source(file.get());
  ASSERT_EQ(source.Seek(4), Status::kOk);
  // Unlike the block, which delivers its last bytes with kOk and reports the end on the next call,
  // a file reports the end along with the three bytes it still had.
  EXPECT_EQ(source.Read(room, got), Status::kEndOfData);
  EXPECT_EQ(First(room, got), Hex("040506"));
}

TEST(BitStreamReader, FailsForGoodOncePastTheEnd) {
  CBitStreamReader bits(kValues);
  uint64_t u64 = 0;
  uint16_t u16 = 0;
  EXPECT_EQ(bits.SkipBytes(10), Status::kOk);
  EXPECT_EQ(bits.ReadU64(u64), Status::kOk);
  EXPECT_EQ(u64, 0x0B0C0D0E0F101112u);
  // 10 + 8 + 9 = 27 leaves one byte, too few for ReadU16. After that even a read of zero bits
  // fails.
  EXPECT_EQ(bits.SkipBytes(9), Status::kOk);
  EXPECT_EQ(bits.GetBytesRead(), 27u);
  EXPECT_EQ(bits.ReadU16(u16), Status::kMalformed);
  EXPECT_EQ(bits.ReadBits(0, u16), Status::kMalformed);
}

}  // namespace
