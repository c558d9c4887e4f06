#pragma once

#include "api/file_buffer.h"
#include "api/file_list.h"
#include "demux/deliverer.h"

// A parse step offers a window of this size, and grows it by as much.
inline constexpr uint32_t kWindowStep = 16384;

// The application's cursor over the input: a read position, a parser in each file's demuxer, and a
// deliverer for each stream.
struct mp4dmux_parser_tt {
  enum class State { kReading, kEnded, kFailed };

  // The one stream of pull mode, and what the library has replaced in its byte stream.
  struct PullStream {
    int32_t stream;
    decltype(bufstream_tt::send_info) send_info;
    void* owner_context;
  };

  mp4dmux_parser_tt(mp4dmux_instance_tt& owner, const mp4dmux_parser_settings& settings);
  mp4dmux_parser_tt(const mp4dmux_parser_tt&) = delete;
  mp4dmux_parser_tt& operator=(const mp4dmux_parser_tt&) = delete;
  ~mp4dmux_parser_tt();

  const mp4dmux_file_entry_tt& GetFile() const;
  bool CheckAwake() const { return !is_asleep || delivery.callbacks.Fail("Sleep mode is active"); }

  mp4dmux_instance_tt& instance;
  DeliveryContext delivery;
  AppVector<MP4DataDeliverer> deliverers;
  std::optional<PullStream> pull_stream;
  AppRecord<mp4dmux_file_buffer_tt> buffer;
  int file_parser = 0;  // Its number in every file's demuxer.

  size_t file_index = 0;
  uint64_t offset = 0;  // In the current file.
  State state = State::kReading;
  bool is_asleep = false;
};

// Those that return false have reported why, where there is a message for it.

// Sets the buffer size of `settings` to the one chosen.
bool mp4dmux_init_parser(mp4dmux_parser_tt& parser, mp4dmux_parser_settings& settings);
bool mp4dmux_add_stream(mp4dmux_parser_tt& parser, int32_t stream, bufstream_tt* output);
bool mp4dmux_remove_stream(mp4dmux_parser_tt& parser, int32_t stream);
void mp4dmux_sleep_parser(mp4dmux_parser_tt& parser);
bool mp4dmux_wake_parser(mp4dmux_parser_tt& parser);

// Makes a file the current one, and opens it.
bool mp4dmux_open_list_file(mp4dmux_parser_tt& parser, size_t file_index);
// Reads `size` bytes at the new position at once, so that a file that cannot be read says so now.
// A place behind the end of a cut file, where its index still has samples, is taken as it is: there
// the parse loop finds the end, and goes on with the next file of a list, or waits for the last one
// to grow.
bool mp4dmux_set_read_position(mp4dmux_parser_tt& parser, size_t file_index, uint64_t offset,
                               size_t size);
