#pragma once

#include "demux/callbacks.h"
#include "spl/bytes.h"

// Calls on the application's byte stream, which need not have the operations that it does not use.

// Reports a stream that does not take all of `data`.
inline bool WriteToStream(bufstream_tt& stream, ByteView data,
                          const mp4dmux_callbacks_tt& callbacks) {
  const auto size = static_cast<uint32_t>(data.size());
  if (stream.write_data && stream.write_data(&stream, data.data(), size) >= size) return true;
  return callbacks.Fail("Unable to copy %d bytes to stream bufstream", static_cast<int>(size));
}

template <class Record>
uint32_t SendRecord(bufstream_tt& stream, uint32_t id, Record& record) {
  return stream.send_info ? stream.send_info(&stream, 0, id, &record, sizeof record) : 0;
}

inline uint32_t GetBlockSize(bufstream_tt& stream) {
  return stream.get_block_size ? stream.get_block_size(&stream) : 0;
}

inline bool HasSpace(bufstream_tt& stream) {
  return !stream.get_space || stream.get_space(&stream) != 0;
}
