#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "spl/bytes.h"

// A queue of elements of one size whose ends can both be worked on in place. The elements lie
// between `base` and `end`; in front of `base` there is room to make a piece that wraps contiguous.
//
// The ring is empty when the two indices meet, so writing stops one element short of `read_index`.
// An index may rest at `end`: it wraps only when it has to move on.
struct mp4dmux_ring_t {
  std::unique_ptr<uint8_t[]> block;
  size_t element_size = 0;
  uint32_t base = 0;
  uint32_t end = 0;
  uint32_t read_index = 0;
  uint32_t write_index = 0;
  uint32_t reserved_index = 0;
  uint32_t reserved_count = 0;
};

// A ring of `count` elements in which pieces of up to `reserve` elements can be had contiguously
// across the wrap. Null if `reserve` exceeds `count`, or if memory runs out.
std::unique_ptr<mp4dmux_ring_t> mp4dmux_ring_create(uint32_t count, uint32_t reserve,
                                                    uint64_t element_size);

// All counts are in elements.

uint32_t mp4dmux_ring_used(const mp4dmux_ring_t& ring);
// The next `count` stored elements in one piece, or null.
uint8_t* mp4dmux_ring_read_pointer(mp4dmux_ring_t& ring, uint32_t count);
// Drops up to `count` elements and returns how many.
uint32_t mp4dmux_ring_consume(mp4dmux_ring_t& ring, uint32_t count);
// Copies out and consumes all of `count` elements, or none if they cannot be had in one piece.
uint32_t mp4dmux_ring_read(mp4dmux_ring_t& ring, uint8_t* data, uint32_t count);

uint32_t mp4dmux_ring_free_space(const mp4dmux_ring_t& ring);
// Copies in up to `count` elements and returns how many. It ends a reservation.
uint32_t mp4dmux_ring_write(mp4dmux_ring_t& ring, const uint8_t* data, uint32_t count);
// Room for `count` elements in one piece, or null.
uint8_t* mp4dmux_ring_reserve(mp4dmux_ring_t& ring, uint32_t count);
// Stores up to `count` of the reserved elements and returns how many.
uint32_t mp4dmux_ring_commit(mp4dmux_ring_t& ring, uint32_t count);
// Stores unsigned 8-bit samples as signed 16-bit ones, in a ring of two-byte elements, and returns
// how many.
size_t mp4dmux_ring_write_u8_as_s16(mp4dmux_ring_t& ring, ByteView samples);
