#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mp4demux/mp4demux.h"
#include "spl/bytes.h"

// The application's I/O callbacks, over one file in memory that answers to every name.
class MemorySource {
 public:
  enum class Form { kCallbacks, kRecord, kSplitter };
  static constexpr Form kForms[] = {Form::kCallbacks, Form::kRecord, Form::kSplitter};

  // The calls of one callback, and the one among them, counted from 0, that fails.
  struct Calls {
    bool Fails() { return count++ == failing; }

    size_t count = 0;
    std::optional<size_t> failing;
  };

  explicit MemorySource(Bytes file) : bytes(std::move(file)) {}
  MemorySource(const MemorySource&) = delete;
  MemorySource& operator=(const MemorySource&) = delete;

  // They point to this object, and state the size that the file has now.
  mp4dmux_settings GetSettings(Form form = Form::kRecord);
  size_t GetOpenCount() const { return positions_.size(); }

  Bytes bytes;
  size_t gap_start = 0;  // Here the file has `gap_size` zeros that `bytes` leaves out.
  uint64_t gap_size = 0;
  uint32_t largest_read = UINT32_MAX;
  Calls opens, seeks, reads;
  std::vector<std::string> opened_names;
  uint64_t splitter_position = 0;

 private:
  static MemorySource& Of(void* app) { return *static_cast<MemorySource*>(app); }
  static int32_t Open(void* app, const char* name);
  static int32_t Seek(void* app, int32_t handle, int64_t position);
  static int32_t Read(void* app, int32_t handle, uint8_t* buffer, uint32_t size);
  static void Close(void* app, int32_t handle);
  uint64_t& GetPosition(int32_t handle);

  mp4dmux_external_io_tt record_{};
  std::map<int32_t, uint64_t> positions_;  // Of the open handles.
};
