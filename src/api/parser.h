#pragma once

#include "api/file_buffer.h"
#include "api/file_list.h"
#include "demux/deliverer.h"

// The application's cursor over the input: a read position, a parser in each file's demuxer, and a
// deliverer for each stream. Operations that return false have reported why, where there is a
// message for it.
class mp4dmux_parser_tt {
 public:
  mp4dmux_parser_tt(mp4dmux_instance_tt& instance, const mp4dmux_parser_settings& settings);
  mp4dmux_parser_tt(const mp4dmux_parser_tt&) = delete;
  mp4dmux_parser_tt& operator=(const mp4dmux_parser_tt&) = delete;
  ~mp4dmux_parser_tt();

  // Sets the buffer size of `settings` to the one chosen.
  bool Init(mp4dmux_parser_settings& settings);

  bool AddStream(const mp4dmux_stream_settings& settings);
  bool RemoveStream(int32_t stream);
  uint32_t Push();
  bool Seek(mp4dmux_seek_info_tt& info);
  void Sleep();
  bool Wake();
  void ForgetFilePosition();
  size_t GetFileIndex() const { return file_index_; }

 private:
  enum class State { kReading, kEnded, kFailed };

  // What pull mode has replaced in the application's byte stream.
  struct PullStream {
    int32_t stream;
    decltype(bufstream_tt::send_info) send_info;
    void* owner_context;
  };

  bool CreateBuffer(mp4dmux_parser_settings& settings);
  bool CreateFileParsers();
  bool AttachDeliverer(int32_t stream);
  bool CheckStream(int32_t stream) const;
  bool CheckAwake() const;
  void ReturnPullStream();

  const mp4dmux_file_entry_tt& GetFile() const;
  bool OpenListFile(size_t file_index);
  bool SetReadPosition(size_t file_index, uint64_t offset, size_t size);
  void GoToNextFile();

  uint64_t ParseStep();
  Status Parse(ParseWindow& window);
  Status FitWindow(ParseWindow& window);
  static uint32_t PullSendInfo(bufstream_tt* stream, uint32_t offset, uint32_t id, void* record,
                               uint32_t size) noexcept;
  bool PullSample(mp4dmux_sample_info_tt& record);

  mp4dmux_instance_tt& instance_;
  ParserOptions options_;
  DeliveryContext delivery_;
  AppVector<MP4DataDeliverer> deliverers_;
  std::optional<PullStream> pull_stream_;
  AppRecord<mp4dmux_file_buffer_tt> buffer_;
  int file_parser_ = 0;  // Its number in every file's demuxer.

  size_t file_index_ = 0;
  uint64_t offset_ = 0;  // In the current file.
  State state_ = State::kReading;
  bool is_asleep_ = false;
};
