/*
 * Keeps a queue of equal-sized elements in one block, and offers contiguous windows for reading
 * and writing even where the data wraps. Elements live from base to end; the places before base
 * are a landing area, where a piece of the tail is joined to what starts at base. Data enters
 * through write, or through reserve and then commit, and leaves through read, or through
 * read_pointer and then consume. Counts and indexes are in elements, not bytes.
 */
#include "api/ring.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

uint8_t* At(const mp4dmux_ring_t& ring, uint32_t index) {
  return ring.block.get() + index * ring.element_size;
}

void Copy(const mp4dmux_ring_t& ring, const uint8_t* from, uint32_t count, uint8_t* to) {
  std::copy_n(from, count * ring.element_size, to);
}

// Equal indexes mean an empty ring, so writing must never let write_index catch up with read_index
// from behind.
bool IsWrapped(const mp4dmux_ring_t& ring) { return ring.write_index < ring.read_index; }

void Advance(const mp4dmux_ring_t& ring, uint32_t& index, uint32_t count) {
  const uint32_t tail = ring.end - index;
  // An index that lands exactly on end stays there. With base 3 and end 13, index 11 plus 2 gives
  // 13, and plus 4 gives 5.
  index = count <= tail ? index + count : ring.base + (count - tail);
}

}  // namespace

std::unique_ptr<mp4dmux_ring_t> mp4dmux_ring_create(uint32_t count, uint32_t reserve,
                                                    uint64_t element_size) {
  // A window of `reserve` elements that wraps has at least one element at base or later, so
  // reserve - 1 places in front are enough. Reserve 4 and count 10 give base 3 and end 13.
  const uint32_t base = std::max(reserve, 1u) - 1;
  const uint64_t end = uint64_t{count} + base;
  // Dividing avoids an overflow in the size test. Counting at least one element refuses an
  // oversized element_size even when end is 0.
  if (count < reserve || end > std::numeric_limits<uint32_t>::max() || element_size == 0 ||
      std::max<uint64_t>(end, 1) > std::numeric_limits<ptrdiff_t>::max() / element_size) {
    return nullptr;
  }
  try {
    return std::make_unique<mp4dmux_ring_t>(mp4dmux_ring_t{
        .block = std::make_unique<uint8_t[]>(static_cast<size_t>(end * element_size)),
        .element_size = static_cast<size_t>(element_size),
        .base = base,
        .end = static_cast<uint32_t>(end),
        .read_index = base,
        .write_index = base,
    });
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

uint32_t mp4dmux_ring_used(const mp4dmux_ring_t& ring) {
  if (!IsWrapped(ring)) return ring.write_index - ring.read_index;
  return (ring.end - ring.read_index) + (ring.write_index - ring.base);
}

uint8_t* mp4dmux_ring_read_pointer(mp4dmux_ring_t& ring, uint32_t count) {
  if (count > mp4dmux_ring_used(ring)) return nullptr;
  if (const uint32_t tail = ring.end - ring.read_index; tail < count) {
    // Cannot happen for a count up to the reserve given at creation, as tail is then at most base.
    if (tail > ring.base) return nullptr;
    // Joins the two parts. With base 3, end 13, read_index 11 and count 4, two elements go to 1
    // and 2, and the window is 1 to 4. The ring then no longer counts as wrapped.
    Copy(ring, At(ring, ring.read_index), tail, At(ring, ring.base - tail));
    ring.read_index = ring.base - tail;
  }
  return At(ring, ring.read_index);
}

uint32_t mp4dmux_ring_consume(mp4dmux_ring_t& ring, uint32_t count) {
  count = std::min(count, mp4dmux_ring_used(ring));
  Advance(ring, ring.read_index, count);
  // Moving on to base makes the ring unwrapped, which frees the place that a wrapped one keeps
  // empty.
  if (IsWrapped(ring) && ring.read_index == ring.end) ring.read_index = ring.base;
  return count;
}

uint32_t mp4dmux_ring_read(mp4dmux_ring_t& ring, uint8_t* data, uint32_t count) {
  const uint8_t* stored = mp4dmux_ring_read_pointer(ring, count);
  // All or nothing: fewer stored elements than asked for give 0, and nothing is consumed.
  if (!stored) return 0;
  Copy(ring, stored, count, data);
  return mp4dmux_ring_consume(ring, count);
}

uint32_t mp4dmux_ring_free_space(const mp4dmux_ring_t& ring) {
  if (IsWrapped(ring)) return ring.read_index - ring.write_index - 1;
  // One place before read_index stays empty. At base or in the landing area there is no room in
  // front at all, so a wrapping reservation cannot overwrite joined data there.
  const uint32_t head = ring.read_index > ring.base ? ring.read_index - ring.base - 1 : 0;
  return (ring.end - ring.write_index) + head;
}

uint32_t mp4dmux_ring_write(mp4dmux_ring_t& ring, const uint8_t* data, uint32_t count) {
  count = std::min(count, mp4dmux_ring_free_space(ring));
  const uint32_t in_tail = std::min(count, ring.end - ring.write_index);
  Copy(ring, data, in_tail, At(ring, ring.write_index));
  Copy(ring, data + in_tail * ring.element_size, count - in_tail, At(ring, ring.base));
  Advance(ring, ring.write_index, count);
  // An open reservation is void once write_index has moved.
  ring.reserved_count = 0;
  return count;
}

uint8_t* mp4dmux_ring_reserve(mp4dmux_ring_t& ring, uint32_t count) {
  ring.reserved_count = 0;
  const uint32_t tail = ring.end - ring.write_index;
  const bool wraps = count > tail;
  if (count > mp4dmux_ring_free_space(ring) || (wraps && tail > ring.base)) return nullptr;
  // The window is placed so that its part beyond the tail already lies at base. With base 3, end
  // 13, write_index 11 and count 4, it covers 1 to 4.
  ring.reserved_index = wraps ? ring.base - tail : ring.write_index;
  ring.reserved_count = count;
  return At(ring, ring.reserved_index);
}

uint32_t mp4dmux_ring_commit(mp4dmux_ring_t& ring, uint32_t count) {
  count = std::min(count, ring.reserved_count);
  // Only the part before base has to be copied, to the tail: in that example 1 and 2 go to 11 and
  // 12, and write_index becomes 5. A smaller count may be committed, and the rest stays reserved
  // for the next call.
  if (ring.reserved_index < ring.base) {
    const uint32_t in_front = std::min(count, ring.base - ring.reserved_index);
    Copy(ring, At(ring, ring.reserved_index), in_front, At(ring, ring.write_index));
  }
  Advance(ring, ring.write_index, count);
  ring.reserved_index += count;
  ring.reserved_count -= count;
  return count;
}

size_t mp4dmux_ring_write_u8_as_s16(mp4dmux_ring_t& ring, ByteView samples) {
  if (ring.element_size != sizeof(int16_t)) return 0;
  size_t stored = 0;
  for (const uint8_t sample : samples) {
    // Moves the midpoint 0x80 to zero and scales to 16 bits: 0 gives -32768, 0x80 gives 0 and 0xFF
    // gives 32512.
    const auto wide = static_cast<int16_t>((sample - 0x80) * 0x100);
    // A full ring ends the loop, and the result tells the caller how many samples went in.
    if (mp4dmux_ring_write(ring, reinterpret_cast<const uint8_t*>(&wide), 1) == 0) break;
    ++stored;
  }
  return stored;
}
