/*
 * Wraps one ring of bytes in two tables of stream callbacks, one for the side that writes and one
 * for the side that reads. Each ring callback finds its pair again through `context`, so both
 * streams work on the same indices, and what one side commits the other can read. Records sent to
 * the writer bypass the ring and go straight to the reader's send_info during the call.
 */
#include "api/ring_stream.h"

#include <new>

namespace {

constexpr uint32_t kWriterFlags = 1;

mp4dmux_ring_stream_t& PairOf(const bufstream_tt* stream) {
  return *static_cast<mp4dmux_ring_stream_t*>(stream->context);
}

// An operation of the ring as one of a stream.
template <auto kOperation, class... Argument>
auto OnRing(bufstream_tt* stream, Argument... arguments) {
  return kOperation(*PairOf(stream).ring, arguments...);
}

// Both streams have one type, whose buffer is const for the writer's sake.
uint32_t CopyOut(bufstream_tt* stream, const uint8_t* buffer, uint32_t size) {
  // The buffer is filled here, so the caller must hand in memory that may be written to, in spite
  // of the const.
  return mp4dmux_ring_read(*PairOf(stream).ring, const_cast<uint8_t*>(buffer), size);
}

// An index of the ring serves as a byte count because the ring is created with elements of one
// byte.
uint32_t GetBlockSize(bufstream_tt* stream) { return PairOf(stream).ring->base; }

uint32_t PassInfoOn(bufstream_tt* stream, uint32_t offset, uint32_t id, void* record,
                    uint32_t size) {
  // The reader's send_info is looked up on each call, so a replacement takes effect at once. It is
  // given the reader as its stream, and thus the reader's `context`.
  bufstream_tt& reader = PairOf(stream).reader;
  return reader.send_info(&reader, offset, id, record, size);
}

uint32_t IgnoreInfo(bufstream_tt* /*stream*/, uint32_t /*offset*/, uint32_t /*id*/,
                    void* /*record*/, uint32_t /*size*/) {
  return 0;
}

// The streams end with their pair.
void StayOpen(bufstream_tt* /*stream*/) {}

void ConnectStreams(mp4dmux_ring_stream_t& pair) {
  // Both streams keep the address of the pair, so the pair must be in its final place before this
  // runs and must not be moved or copied afterwards.
  pair.writer = {
      .get_space = OnRing<mp4dmux_ring_free_space>,
      .reserve = OnRing<mp4dmux_ring_reserve, uint32_t>,
      .commit = OnRing<mp4dmux_ring_commit, uint32_t>,
      .write_data = OnRing<mp4dmux_ring_write, const uint8_t*, uint32_t>,
      .get_block_size = GetBlockSize,
      .send_info = PassInfoOn,
      .close = StayOpen,
      .flags = kWriterFlags,
      .context = &pair,
  };
  pair.reader = {
      .get_space = OnRing<mp4dmux_ring_used>,
      .reserve = OnRing<mp4dmux_ring_read_pointer, uint32_t>,
      .commit = OnRing<mp4dmux_ring_consume, uint32_t>,
      .write_data = CopyOut,
      .get_block_size = GetBlockSize,
      .send_info = IgnoreInfo,
      .close = StayOpen,
      .context = &pair,
  };
}

}  // namespace

std::unique_ptr<mp4dmux_ring_stream_t> mp4dmux_ring_stream_create(uint32_t count,
                                                                  uint32_t reserve) {
  // A failed allocation of the pair is turned into null, so the caller has one result to test for
  // both the pair and its ring.
  try {
    auto pair = std::make_unique<mp4dmux_ring_stream_t>();
    pair->ring = mp4dmux_ring_create(count, reserve, sizeof(uint8_t));
    if (!pair->ring) return nullptr;
    ConnectStreams(*pair);
    return pair;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
