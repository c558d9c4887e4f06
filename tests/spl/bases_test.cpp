/*
 * Exercises three building blocks of the stream parsers on a few bytes each: the search for start
 * codes, the copying of a detector and the sequential buffer. The tests share no state, but within
 * each one the calls build on each other.
 */
#include <gtest/gtest.h>

#include "spl/base_stream_detector.h"
#include "spl/buffer_sequential.h"
#include "spl/h264/scanner.h"
#include "support/byte_builder.h"

namespace SPL {
namespace {

TEST(BaseParser, StepsFromStartCodeToStartCode) {
  const Bytes data = Hex("00 00 01 09 10 00 00 00 01 67 00 00 01");
  SPL_H264::H264Parser scanner;
  scanner.SetData(data);
  EXPECT_EQ(scanner.FindNext(), &data[0]);
  EXPECT_EQ(scanner.GetCurrentSize(), 13u);
  EXPECT_EQ(scanner.FindNext(), &data[5]);
  EXPECT_EQ(scanner.GetCurrent().data(), &data[5]);
  EXPECT_EQ(scanner.FindNext(), nullptr) << "a start code in the last three bytes starts no unit";
  // The failed search leaves the position behind the second start code, 5 + 4, while the current
  // unit stays at 5, from where Skip counts.
  EXPECT_EQ(scanner.GetPosition(), 9u);
  EXPECT_EQ(scanner.Skip(2), 8u);
  EXPECT_EQ(scanner.GetPosition(), 7u);
}

TEST(BaseStreamDetector, CopiesOnlyAFinishedDetection) {
  struct Detector : BaseStreamDetector {
    using BaseStreamDetector::SetDetected;
  } source;
  source.SetConfig(Hex("0102"));
  EXPECT_TRUE(Detector(source).GetConfig().empty());
  source.SetDetected();
  EXPECT_EQ(Copy(Detector(source).GetConfig()), Hex("0102"));
}

TEST(BufferSequential, KeepsItsUnreadBytes) {
  BufferSequential buffer(6);
  std::ranges::copy(Hex("010203040506"), buffer.GetWritePtr());
  // Commit follows the copying and is cut to the capacity of 6.
  EXPECT_EQ(buffer.Commit(9), 6u);
  EXPECT_EQ(buffer.Consume(2), 2u);
  // A negative count goes back, but not beyond the start: after the next Consume(1), 02 is the
  // first unread byte.
  EXPECT_EQ(buffer.Consume(-5), 5u);
  buffer.Consume(1);
  // Five bytes are unread, so two from offset 4 would pass the end and nothing is erased. Two from
  // offset 1 are 03 and 04.
  EXPECT_FALSE(buffer.Erase(buffer.GetReadPtr() + 4, 2));
  EXPECT_TRUE(buffer.Erase(buffer.GetReadPtr() + 1, 2));
  buffer.Grow(10);
  EXPECT_EQ(Copy({buffer.GetReadPtr(), buffer.GetAvailable()}), Hex("020506"));
  // 10 - 3: the room of the consumed byte is free again too.
  EXPECT_EQ(buffer.GetFreeSpace(), 7u);
}

}  // namespace
}  // namespace SPL
