/*
 * Walks one six-byte buffer through commit, consume, erase and grow, checking that requests past
 * its limits are held back and unread bytes survive.
 */
#include "spl/buffer_sequential.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/byte_builder.h"

namespace SPL {
namespace {

TEST(BufferSequential, KeepsItsUnreadBytes) {
  BufferSequential buffer(6);
  std::ranges::copy(Hex("010203040506"), buffer.GetWritePtr());
  EXPECT_EQ(buffer.Commit(9), 6u);
  EXPECT_EQ(buffer.Consume(2), 2u);
  EXPECT_EQ(buffer.Consume(-5), 5u);
  buffer.Consume(1);
  // Five bytes are unread here, 02 to 06, so two bytes from offset 4 would run past the end.
  EXPECT_FALSE(buffer.Erase(buffer.GetReadPtr() + 4, 2));
  EXPECT_TRUE(buffer.Erase(buffer.GetReadPtr() + 1, 2));
  buffer.Grow(10);
  EXPECT_EQ(Copy({buffer.GetReadPtr(), buffer.GetAvailable()}), Hex("020506"));
  EXPECT_EQ(buffer.GetFreeSpace(), 7u);
}

}  // namespace
}  // namespace SPL
