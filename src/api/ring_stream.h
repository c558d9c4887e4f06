#pragma once

#include <memory>

#include "api/ring.h"
#include "mp4demux/mp4demux.h"

// Two byte streams around one ring: what is written into `writer` comes out of `reader`.
//
// The reader's operations mirror the writer's: get_space counts the stored bytes, reserve points to
// them, commit consumes them, and write_data fills the buffer that it is given. Records sent to the
// writer go to the reader's send_info, which the reading side may replace.
struct mp4dmux_ring_stream_t {
  bufstream_tt writer{};
  bufstream_tt reader{};
  std::unique_ptr<mp4dmux_ring_t> ring;
};

// The arguments count bytes and are those of mp4dmux_ring_create, as are the reasons for null.
std::unique_ptr<mp4dmux_ring_stream_t> mp4dmux_ring_stream_create(uint32_t count, uint32_t reserve);
