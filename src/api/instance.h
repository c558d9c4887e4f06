#pragma once

#include <array>

#include "api/file_buffer.h"
#include "api/file_list.h"
#include "api/input_file.h"
#include "api/parser.h"

// All that the pull family keeps for one application.
struct mp4dmux_instance_tt {
  static constexpr int kMaxParsers = 64;

  explicit mp4dmux_instance_tt(const mp4dmux_callbacks_tt& application)
      : callbacks(application), access(callbacks), files(callbacks) {}

  bool IsOpen() const { return file_info.stream_count != 0; }
  // The streams of the first file are those of the input.
  const AppVector<mp4dmux_stream_entry_tt>& GetStreams() const { return files.front().streams; }
  int32_t GetStreamCount() const { return static_cast<int32_t>(file_info.stream_count); }
  bool HasStream(int32_t stream) const { return stream >= 0 && stream < GetStreamCount(); }

  const mp4dmux_callbacks_tt callbacks;
  FileAccess access;
  AppRecord<mp4dmux_file_buffer_tt> splitter_buffer;  // Serves while the input is being opened.
  AppVector<mp4dmux_file_entry_tt> files;
  file_info_struct file_info{};
  std::array<AppRecord<mp4dmux_parser_tt>, kMaxParsers> parsers;  // Last, so they go first.
};
