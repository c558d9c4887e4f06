/*
 * Drives the demuxer as an application would and records what it hands back for tests to inspect.
 * The library reaches the Application through three callbacks looked up by name, and a Sink
 * through function pointers in its stream. Bytes gather in a pending sample until a record closes
 * it: the time record in push mode, the info record otherwise. A pull client needs a parser first,
 * then streams, then steps; a push client adds streams by itself as the input reveals them. Calls
 * checked by Require throw with the messages kept so far.
 */
#include "support/application.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

// Fails exactly one call, the one whose number equals failing_allocation: with 2, the third
// returns null and the fourth is served again. While that field is empty, the comparison is false
// for any count. Blocks stay in the set until Release.
void* Allocate(void* app, uint64_t size) {
  const CallbackScope scope;
  auto& application = *static_cast<Application*>(app);
  if (application.allocation_count++ == application.failing_allocation) return nullptr;
  return *application.blocks.insert(std::malloc(size)).first;
}

void Release(void* app, void* block) {
  // A block that is not in the set, such as one released twice, stops the program here before free
  // can see it.
  if (static_cast<Application*>(app)->blocks.erase(block) == 0) std::abort();
  std::free(block);
}

void Print(void* app, const char* format, ...) {
  const CallbackScope scope;
  char text[2048];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  static_cast<Application*>(app)->messages.emplace_back(text);
}

void Require(bool success, const Application& application, std::string call) {
  if (success) return;
  for (const std::string& message : application.messages) call += ": " + message;
  throw std::runtime_error("failed: " + call);
}

}  // namespace

// The casts erase the signature, so the caller has to cast back to the real one before calling, as
// C++ requires. Names other than these three get null.
mp4dmux_function_tt Application::GetCallback(void* /*app*/, const char* name) {
  const std::string_view wanted = name;
  if (wanted == "malloc_ex") return reinterpret_cast<mp4dmux_function_tt>(Allocate);
  if (wanted == "free_ex") return reinterpret_cast<mp4dmux_function_tt>(Release);
  return wanted == "err_printf_ex" ? reinterpret_cast<mp4dmux_function_tt>(Print) : nullptr;
}

std::vector<std::string> Application::TakeMessages() { return std::exchange(messages, {}); }

Sink::Sink(Mode mode) : mode_(mode) {
  // The lambdas capture nothing and find their sink through this pointer, which holds only while
  // the Sink stays at its address.
  stream.context = this;
  stream.get_space = [](bufstream_tt* self) { return Of(self).space; };
  stream.get_block_size = [](bufstream_tt* self) -> uint32_t {
    return Of(self).mode_ != Mode::kCollecting;
  };
  stream.write_data = [](bufstream_tt* self, const uint8_t* data, uint32_t size) {
    return Of(self).Write({data, size});
  };
  stream.send_info = [](bufstream_tt* self, uint32_t, uint32_t id, void* record, uint32_t) {
    if (id == MP4DMUX_INFO_SAMPLE_TIME) {
      Of(self).TakeTime(*static_cast<mp4dmux_sample_time_tt*>(record));
    } else {
      Of(self).TakeInfo(*static_cast<mp4dmux_sample_info_tt*>(record));
    }
    return 0u;
  };
}

uint32_t Sink::Write(ByteView data) {
  const CallbackScope scope;
  if (write_count_++ == short_write) return 0;
  pending_.data.insert(pending_.data.end(), data.begin(), data.end());
  ++pending_.write_count;
  return static_cast<uint32_t>(data.size());
}

void Sink::TakeTime(const mp4dmux_sample_time_tt& time) {
  const CallbackScope scope;
  pending_.time = time;
  pending_.start_ticks = time.start_ticks;
  pending_.end_ticks = time.end_ticks;
  // Pieces of a sample that a failure or a seek broke off are dropped.
  if (pending_.data.size() > time.size) {
    dropped_bytes += pending_.data.size() - time.size;
    // The surplus is cut from the front, because the bytes of the finished sample came last: with
    // 10 pending and a size of 6, the first 4 go.
    pending_.data.erase(pending_.data.begin(), pending_.data.end() - time.size);
  }
  if (mode_ == Mode::kPush) samples.push_back(std::exchange(pending_, {}));
}

void Sink::TakeInfo(const mp4dmux_sample_info_tt& info) {
  const CallbackScope scope;
  pending_.info = info;
  pending_.is_key_frame = (info.flags & MP4DMUX_SAMPLE_KEY_FRAME) != 0;
  // A record that brings its own bytes replaces what was written; with a null pointer the written
  // bytes stay.
  if (const uint8_t* data = info.data) pending_.data.assign(data, data + info.size);
  samples.push_back(std::exchange(pending_, {}));
}

std::optional<bool> Sink::Request() {
  mp4dmux_sample_info_tt info{};
  mp4dmux_sample_time_tt time{};
  if (stream.send_info(&stream, 0, MP4DMUX_INFO_SAMPLE_INFO, &info, sizeof info) != 0 ||
      stream.send_info(&stream, 0, MP4DMUX_INFO_SAMPLE_TIME, &time, sizeof time) != 0) {
    return std::nullopt;
  }
  if (info.end_of_stream) return false;
  // Time has to go first: TakeInfo closes the sample, and a time taken after it would land in the
  // next one.
  TakeTime(time);
  TakeInfo(info);
  return true;
}

std::vector<Bytes> Sink::GetData() const {
  std::vector<Bytes> data;
  for (const Sample& sample : samples) data.push_back(sample.data);
  return data;
}

Bytes Sink::GetJoinedData() const {
  Bytes all;
  for (const Sample& sample : samples) {
    all.insert(all.end(), sample.data.begin(), sample.data.end());
  }
  return all;
}

PullClient::PullClient(const mp4dmux_settings& settings)
    : instance(mp4DemuxNew(GetCallback, static_cast<Application*>(this), &settings)) {}

// The delegated constructor has finished by the time Require runs, so a throw still calls the
// destructor, which frees the instance.
PullClient::PullClient(const std::string& path, const mp4dmux_settings& settings)
    : PullClient(settings) {
  Require(Open(path) == 0, *this, "open");
}

file_info_struct PullClient::GetFileInfo() const {
  file_info_struct info{};
  Require(mp4DemuxGetFileInfo(instance, &info) == 0, *this, "file info");
  return info;
}

mp4dmux_stream_format_tt PullClient::GetFormat(int32_t stream) const {
  mp4dmux_stream_format_tt format{};
  Require(mp4DemuxGetStreamFormat(instance, &format, stream) == 0, *this, "stream format");
  return format;
}

stream_info_struct PullClient::GetInfo(int32_t stream) const {
  stream_info_struct info{};
  Require(mp4DemuxGetStreamInfo(instance, &info, stream) == 0, *this, "stream info");
  return info;
}

int32_t PullClient::NewParser(mp4dmux_parser_settings settings) {
  return parser = mp4DemuxNewParser(instance, &settings);
}

Sink& PullClient::AddStream(int32_t stream, Sink::Mode mode) {
  // A deque keeps its elements in place as it grows at the end, so stream pointers handed out
  // earlier stay good.
  Sink& sink = sinks.emplace_back(mode);
  const mp4dmux_stream_settings settings = {stream, &sink.stream};
  Require(mp4DemuxAddStream(instance, parser, &settings) == 0, *this, "add stream");
  return sink;
}

void PullClient::Drain() const {
  while (const uint32_t consumed = Step()) Require(consumed != MP4DMUX_FAILED, *this, "step");
}

mp4dmux_seek_info_tt PullClient::Seek(mp4dmux_seek_info_tt request) const {
  request.parser = static_cast<uint32_t>(parser);
  Require(mp4DemuxSeek(instance, &request) == 0, *this, "seek");
  return request;
}

void PullClient::DeliverAll(const mp4dmux_parser_settings& settings, Sink::Mode mode) {
  NewParser(settings);
  const auto count = static_cast<int32_t>(GetFileInfo().stream_count);
  for (int32_t stream = 0; stream < count; ++stream) AddStream(stream, mode);
  Drain();
}

PushClient::PushClient(const mp4dmux_push_settings& settings)
    : instance(mp4DemuxPushNew(GetCallback, static_cast<Application*>(this), &settings)) {
  Require(mp4DemuxPushInitStream(instance, &input) == 0, *this, "init stream");
}

uint32_t PushClient::Write(ByteView bytes) {
  const uint32_t taken =
      input.write_data(&input, bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The number of sinks is also the index of the next stream to add, so one write may reveal
  // several streams and each is still added once.
  while (sinks.size() < GetFileInfo().stream_count) {
    const auto stream = static_cast<int32_t>(sinks.size());
    const mp4dmux_stream_settings settings = {stream,
                                              &sinks.emplace_back(Sink::Mode::kPush).stream};
    Require(mp4DemuxPushAddStream(instance, &settings) == 0, *this, "add stream");
  }
  return taken;
}

// What was not taken is offered again with the next block. With blocks of 4, if 3 bytes are taken
// and then none, the next offer runs from byte 3 to byte 7. The block size must be above 0, or the
// loop never advances.
size_t PushClient::Feed(ByteView bytes, size_t block_size) {
  size_t taken = 0;
  for (size_t arrived = 0; arrived < bytes.size();) {
    arrived += std::min(block_size, bytes.size() - arrived);
    while (const uint32_t more = Write(bytes.subspan(taken, arrived - taken))) taken += more;
  }
  return taken;
}

file_info_struct PushClient::GetFileInfo() const {
  file_info_struct info{};
  mp4DemuxPushGetFileInfo(instance, &info);
  return info;
}

mp4dmux_stream_format_tt PushClient::GetFormat(int32_t stream) const {
  mp4dmux_stream_format_tt format{};
  Require(mp4DemuxPushGetStreamFormat(instance, &format, stream) == 0, *this, "stream format");
  return format;
}
