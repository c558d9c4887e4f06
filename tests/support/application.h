#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mp4demux/mp4demux.h"
#include "spl/bytes.h"

// Stands in for an application that uses the exported functions. Fields of the packed records
// cannot be bound to references, so compare them by value: EXPECT_EQ(+format.stream_type, ...).

// Exists while the library has called back, so that the application's own allocations can be told
// from the library's.
class CallbackScope {
 public:
  CallbackScope() { ++depth_; }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
  ~CallbackScope() { --depth_; }

  static bool IsActive() { return depth_ != 0; }

 private:
  static inline thread_local int depth_ = 0;
};

// The callbacks: they keep the messages, and account for every block.
class Application {
 public:
  Application() = default;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static mp4dmux_function_tt GetCallback(void* app, const char* name);
  std::vector<std::string> TakeMessages();

  std::vector<std::string> messages;
  std::set<void*> blocks;
  size_t allocation_count = 0;
  std::optional<size_t> failing_allocation;  // Counts from 0.
};

// A sample of the pull family, or one delivery of the push family.
struct Sample {
  Bytes data;
  int64_t start_ticks = 0;
  int64_t end_ticks = 0;
  bool is_key_frame = false;
  size_t write_count = 0;
  mp4dmux_sample_time_tt time{};
  mp4dmux_sample_info_tt info{};
};

// A byte stream that keeps what it is given.
class Sink {
 public:
  enum class Mode { kDirect, kCollecting, kPush };

  explicit Sink(Mode mode = Mode::kDirect);
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  // Pull mode: asks for one sample and keeps it. Nothing on failure, false at the end.
  std::optional<bool> Request();

  std::vector<Bytes> GetData() const;
  Bytes GetJoinedData() const;

  bufstream_tt stream{};
  std::vector<Sample> samples;
  uint32_t space = 1;
  std::optional<size_t> short_write;  // The write, counted from 0, that takes too little.
  size_t dropped_bytes = 0;           // Written, and then left out of every record.

 private:
  static Sink& Of(bufstream_tt* stream) { return *static_cast<Sink*>(stream->context); }
  uint32_t Write(ByteView data);
  void TakeTime(const mp4dmux_sample_time_tt& time);
  void TakeInfo(const mp4dmux_sample_info_tt& info);

  Mode mode_;
  Sample pending_;
  size_t write_count_ = 0;
};

// One instance of the pull family. Operations that return no result throw if they fail.
class PullClient : public Application {
 public:
  explicit PullClient(const mp4dmux_settings& settings = {});
  explicit PullClient(const std::string& path, const mp4dmux_settings& settings = {});
  ~PullClient() { mp4DemuxFree(instance); }

  int32_t Open(const std::string& path) const {
    return mp4DemuxOpen(instance, nullptr, path.c_str());
  }
  file_info_struct GetFileInfo() const;
  mp4dmux_stream_format_tt GetFormat(int32_t stream) const;
  stream_info_struct GetInfo(int32_t stream) const;

  // The operations below work on `parser`, which NewParser sets.
  int32_t NewParser(mp4dmux_parser_settings settings = {});
  Sink& AddStream(int32_t stream, Sink::Mode mode = Sink::Mode::kDirect);
  uint32_t Step() const { return mp4DemuxPush(instance, parser); }
  void Drain() const;
  mp4dmux_seek_info_tt Seek(mp4dmux_seek_info_tt request) const;

  // Delivers every stream through a new parser; sinks[i] is then that of stream i, if it is the
  // first.
  void DeliverAll(const mp4dmux_parser_settings& settings = {},
                  Sink::Mode mode = Sink::Mode::kDirect);

  std::deque<Sink> sinks;
  mp4dmux_instance_tt* instance = nullptr;
  int32_t parser = 0;
};

// One instance of the push family, which adds each stream as soon as it is known.
class PushClient : public Application {
 public:
  explicit PushClient(const mp4dmux_push_settings& settings = {.start_code_form = 1});
  ~PushClient() { mp4DemuxPushFree(instance); }

  uint32_t Write(ByteView bytes);
  // Offers `bytes` as they would arrive in blocks, and returns how many were taken.
  size_t Feed(ByteView bytes, size_t block_size = SIZE_MAX);
  file_info_struct GetFileInfo() const;
  mp4dmux_stream_format_tt GetFormat(int32_t stream) const;

  std::deque<Sink> sinks;  // One for each stream.
  bufstream_tt input{};
  mp4dmux_push_instance_tt* instance = nullptr;
};
