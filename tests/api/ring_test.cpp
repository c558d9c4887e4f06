/*
 * Tests the ring first on small cases with known numbers, then by a long random run against a
 * deque that holds the same bytes. In that run each step writes, reserves and commits, or reads on
 * both, and the stored count must agree afterwards. The generator has a fixed seed, so a failing
 * step comes up again in the next run.
 */
#include "api/ring.h"

#include <gmock/gmock.h>

#include <array>
#include <deque>
#include <random>

namespace {

using testing::ElementsAre;

// In turn: a reserve larger than the ring, a sum of elements that overflows 32 bits, a size in
// bytes that overflows 64 bits (4 times 2^62), and elements of no size.
TEST(Ring, RefusesWhatCannotBeMade) {
  EXPECT_EQ(mp4dmux_ring_create(2, 3, 1), nullptr);
  EXPECT_EQ(mp4dmux_ring_create(0xFFFFFFFF, 2, 1), nullptr);
  EXPECT_EQ(mp4dmux_ring_create(4, 1, uint64_t{1} << 62), nullptr);
  EXPECT_EQ(mp4dmux_ring_create(4, 1, 0), nullptr);
}

TEST(Ring, KeepsOneElementFreeOnceItWraps) {
  const auto ring = mp4dmux_ring_create(8, 1, 1);
  const Bytes data(10);
  // An untouched ring can be filled completely. After 3 are consumed, 5 remain and 3 places are
  // free, but only 2 are given out, which leaves 7 used.
  EXPECT_EQ(mp4dmux_ring_write(*ring, data.data(), 10), 8u);
  EXPECT_EQ(mp4dmux_ring_consume(*ring, 3), 3u);
  EXPECT_EQ(mp4dmux_ring_write(*ring, data.data(), 5), 2u);
  EXPECT_EQ(mp4dmux_ring_used(*ring), 7u);
}

TEST(Ring, WidensUnsignedSamplesAcrossTheWrap) {
  const auto ring = mp4dmux_ring_create(5, 4, 2);
  EXPECT_EQ(mp4dmux_ring_write_u8_as_s16(*ring, Bytes(3)), 3u);
  mp4dmux_ring_consume(*ring, 3);
  // The first three samples moved the position to 3, so these lie at 3, 4, 0 and 1, and the fifth
  // finds no room. Each becomes (value - 128) * 256: 0x7F gives -256 and 0xFF gives 32512.
  EXPECT_EQ(mp4dmux_ring_write_u8_as_s16(*ring, Bytes{0x00, 0x7F, 0x80, 0xFF, 0x01}), 4u);
  std::array<int16_t, 4> samples{};
  EXPECT_EQ(mp4dmux_ring_read(*ring, reinterpret_cast<uint8_t*>(samples.data()), 4), 4u);
  EXPECT_THAT(samples, ElementsAre(-32768, -256, 0, 32512));

  // Elements of one byte cannot hold 16-bit samples, so nothing is written.
  EXPECT_EQ(mp4dmux_ring_write_u8_as_s16(*mp4dmux_ring_create(5, 4, 1), Bytes(3)), 0u);
}

struct Shape {
  uint32_t count, reserve, element_size;
};

// Does the same to a ring and to a plain queue of bytes.
class RingAgainstQueue : public testing::TestWithParam<Shape> {
 protected:
  // The limit itself is included.
  uint32_t UpTo(uint32_t limit) { return random_() % (limit + 1); }
  uint32_t Stored() const { return queue_.size() / shape_.element_size; }

  Bytes Noise(uint32_t count) {
    Bytes bytes(count * shape_.element_size);
    for (uint8_t& byte : bytes) byte = UpTo(255);
    return bytes;
  }
  void Push(const Bytes& bytes, uint32_t count) {
    queue_.insert(queue_.end(), bytes.begin(), bytes.begin() + count * shape_.element_size);
  }
  void Pop(uint32_t count) {
    queue_.erase(queue_.begin(), queue_.begin() + count * shape_.element_size);
  }

  void Write(uint32_t count) {
    const uint32_t taken = std::min(count, mp4dmux_ring_free_space(*ring_));
    const Bytes bytes = Noise(count);
    ASSERT_EQ(mp4dmux_ring_write(*ring_, bytes.data(), count), taken);
    // A plain write leaves nothing to commit, even where an earlier reservation was committed only
    // in part.
    ASSERT_EQ(mp4dmux_ring_commit(*ring_, count), 0u);
    Push(bytes, taken);
  }

  // The reader goes on while the reservation is open.
  void ReserveAndCommit(uint32_t count) {
    const bool fits = count <= mp4dmux_ring_free_space(*ring_);
    uint8_t* room = mp4dmux_ring_reserve(*ring_, count);
    // Up to `reserve` elements must come in one piece whenever they fit. A larger piece may be
    // refused at the wrap although there is space, so a null is accepted then.
    if (!fits || count <= shape_.reserve) {
      ASSERT_EQ(room != nullptr, fits);
    }
    if (!room) return;
    const Bytes bytes = Noise(count);
    std::ranges::copy(bytes, room);
    Read(UpTo(2));
    // The two commits together may stay below the count; what is left over must not become visible
    // to the reader, so only their sum goes to the queue.
    const uint32_t first = UpTo(count);
    const uint32_t second = UpTo(count - first);
    ASSERT_EQ(mp4dmux_ring_commit(*ring_, first), first);
    ASSERT_EQ(mp4dmux_ring_commit(*ring_, second), second);
    Push(bytes, first + second);
  }

  void Read(uint32_t count) {
    const uint8_t* stored = mp4dmux_ring_read_pointer(*ring_, count);
    if (count > Stored() || count <= shape_.reserve) {
      ASSERT_EQ(stored != nullptr, count <= Stored());
    }
    if (stored) {
      ASSERT_TRUE(std::equal(stored, stored + count * shape_.element_size, queue_.begin()));
    }
    // This may be more than is stored, in which case consume must stop at what there is.
    const uint32_t dropped = UpTo(count);
    ASSERT_EQ(mp4dmux_ring_consume(*ring_, dropped), std::min(dropped, Stored()));
    Pop(std::min(dropped, Stored()));
  }

  // Must stay in front of ring_, which is made from it, since members are initialized in the order
  // of their declaration.
  const Shape shape_ = GetParam();
  std::unique_ptr<mp4dmux_ring_t> ring_ =
      mp4dmux_ring_create(shape_.count, shape_.reserve, shape_.element_size);
  std::deque<uint8_t> queue_;
  std::mt19937 random_{1};
};

TEST_P(RingAgainstQueue, AgreesOverALongRandomRun) {
  // A failed ASSERT leaves only the helper it stands in, so the loop has to look for failures
  // itself.
  for (int step = 0; step < 50'000 && !HasFailure(); ++step) {
    // Going two beyond the reserve reaches the sizes for which one piece is not guaranteed.
    const uint32_t count = UpTo(shape_.reserve + 2);
    const uint32_t action = UpTo(4);
    if (action == 0) Write(count);
    if (action == 1) ReserveAndCommit(count);
    if (action >= 2) Read(count);
    ASSERT_EQ(mp4dmux_ring_used(*ring_), Stored()) << step;
    // At most one element may be withheld from the writer.
    ASSERT_GE(Stored() + mp4dmux_ring_free_space(*ring_), shape_.count - 1) << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RingAgainstQueue,
                         testing::Values(Shape{2, 0, 1}, Shape{8, 1, 1}, Shape{8, 4, 1},
                                         Shape{7, 7, 2}, Shape{61, 16, 3}));

}  // namespace
