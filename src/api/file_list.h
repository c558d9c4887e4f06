#pragma once

#include <memory>

#include "demux/demuxer.h"
#include "demux/stream_table.h"

inline constexpr size_t kDefaultBufferSize = 2 << 20;

// One file of the input, which is a single file or the concatenation of those in a list.
struct mp4dmux_file_entry_tt {
  const char* GetName() const { return name.data(); }
  const MovieFileInfo& GetInfo() const { return demuxer->GetFileInfo(); }
  const mp4dmux_stream_entry_tt* FindStream(uint32_t track_id) const;

  AppVector<char> name;
  uint64_t first = 0;  // The position of its first byte in the concatenation.
  uint64_t size = 0;
  std::unique_ptr<IMP4Demuxer> demuxer;
  AppVector<mp4dmux_stream_entry_tt> streams;
};

// Each reports its failures. An open that fails leaves the instance closed.
bool mp4dmux_open(mp4dmux_instance_tt& instance, const char* name);
void mp4dmux_close(mp4dmux_instance_tt& instance);
bool mp4dmux_update_file_size(mp4dmux_instance_tt& instance, size_t file_index, uint64_t size);
