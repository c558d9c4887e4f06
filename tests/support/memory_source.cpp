/*
 * Serves a byte vector, with an optional run of zeros inside it, through three shapes of the
 * demuxer's I/O callbacks. All of them end in the same static functions, which get the object back
 * from the `app` pointer. An open handle has its own position in a map, while the splitter calls
 * share `splitter_position`. The settings point into this object, so it must outlive them.
 */
#include "support/memory_source.h"

#include <algorithm>
#include <cstdlib>

#include "support/application.h"

namespace {

// Open returns -1 or a number from 1 up, so this value never meets a real handle.
constexpr int32_t kSplitterHandle = -2;

int32_t ToNumber(void* handle) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(handle)); }

}  // namespace

mp4dmux_settings MemorySource::GetSettings(Form form) {
  const uint64_t size = bytes.size() + gap_size;
  if (form == Form::kCallbacks) {
    return {.external_io = 1,
            .mp4_external_open_callback = Open,
            .mp4_external_seek_callback = Seek,
            .mp4_external_read_callback = Read,
            .mp4_external_close_callback = Close,
            .external_app = this,
            .file_size = size};
  }
  if (form == Form::kSplitter) {
    return {
        .splitter_mode = 1,
        .splitter_seek =
            [](void* app, uint64_t position) {
              return Seek(app, kSplitterHandle, static_cast<int64_t>(position));
            },
        .splitter_read = [](void* app, uint8_t* buffer,
                            uint32_t count) { return Read(app, kSplitterHandle, buffer, count); },
        .splitter_handle = this,
        .file_size = size};
  }
  record_ = {.file_size = size, .app = this};
  record_.pfn_zv_external_open = [](void* app, const char* name, void** handle) {
    const intptr_t number = Open(app, name);
    if (number < 0) return 1;
    *handle = reinterpret_cast<void*>(number);
    return 0;
  };
  record_.pfn_zv_external_seek = [](void* app, void* handle, int64_t position) {
    return Seek(app, ToNumber(handle), position);
  };
  record_.pfn_zv_external_read = [](void* app, void* handle, uint8_t* buffer, uint32_t count) {
    return Read(app, ToNumber(handle), buffer, count);
  };
  record_.pfn_zv_external_close = [](void* app, void** handle) { Close(app, ToNumber(*handle)); };
  return {.external_io = 1, .external_io_record = &record_};
}

int32_t MemorySource::Open(void* app, const char* name) {
  const CallbackScope scope;
  MemorySource& self = Of(app);
  if (self.opens.Fails()) return -1;
  self.opened_names.emplace_back(name);
  // Fails() has already raised the count, so handles start at 1. A failed open uses up a number
  // too, and none is given twice.
  const auto handle = static_cast<int32_t>(self.opens.count);
  self.positions_[handle] = 0;
  return handle;
}

int32_t MemorySource::Seek(void* app, int32_t handle, int64_t position) {
  if (Of(app).seeks.Fails()) return -1;
  Of(app).GetPosition(handle) = static_cast<uint64_t>(position);
  return 0;
}

int32_t MemorySource::Read(void* app, int32_t handle, uint8_t* buffer, uint32_t size) {
  MemorySource& self = Of(app);
  if (self.reads.Fails()) return -1;
  uint64_t& position = self.GetPosition(handle);
  const uint64_t end = self.bytes.size() + self.gap_size;
  // Clamping the position to the end yields 0 after a seek beyond it, where a plain subtraction
  // would wrap around.
  const auto count = static_cast<int32_t>(
      std::min<uint64_t>({size, self.largest_read, end - std::min(end, position)}));
  // With 10 bytes, gap_start 4 and gap_size 100, position 3 reads bytes[3], 4 to 103 read 0, and
  // 104 reads bytes[4]. `position` is a reference, so the loop also moves the handle on.
  for (int32_t i = 0; i < count; ++i, ++position) {
    const bool is_behind_gap = position >= self.gap_start + self.gap_size;
    const auto index = static_cast<size_t>(position - (is_behind_gap ? self.gap_size : 0));
    buffer[i] = is_behind_gap || position < self.gap_start ? self.bytes[index] : 0;
  }
  return count;
}

void MemorySource::Close(void* app, int32_t handle) {
  if (Of(app).positions_.erase(handle) == 0) std::abort();
}

uint64_t& MemorySource::GetPosition(int32_t handle) {
  if (handle == kSplitterHandle) return splitter_position;
  // operator[] would quietly add an unknown handle, so a read or seek after Close stops the
  // program here instead.
  if (!positions_.contains(handle)) std::abort();
  return positions_[handle];
}
