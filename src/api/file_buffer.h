#pragma once

#include <limits>

#include "api/input_file.h"
#include "demux/app_memory.h"
#include "demux/dispatcher.h"
#include "io/data_reader.h"

// The read buffer over one open file. It reads ahead more and more while it is read in order, and
// hardly at all after a jump, so that bytes which nobody wants mostly stay in the file.
class mp4dmux_file_buffer_tt final : public IMediaSource {
 public:
  // Reports a failure. No read is larger than `largest_read` unless more is needed at once.
  static AppRecord<mp4dmux_file_buffer_tt> Create(const mp4dmux_callbacks_tt& callbacks,
                                                  size_t capacity, size_t largest_read);
  mp4dmux_file_buffer_tt(const mp4dmux_callbacks_tt& callbacks, size_t capacity,
                         size_t largest_read);

  // Reading ahead stops at `limit`.
  void Attach(std::unique_ptr<InputFile> file, uint64_t limit);
  void Detach() { Attach(nullptr, 0); }
  InputFile* GetFile() const { return file_.get(); }
  size_t GetCapacity() const override { return capacity_; }
  // Where the file may end: once a read has come up short since the last Restart, behind the
  // farthest byte read.
  uint64_t GetEndSeen() const { return has_come_up_short_ ? end_read_ : kNoEnd; }
  // Makes sure that a file said to be `size` bytes long goes that far, with one byte read at its
  // end, unless a read has told already. Bytes that nobody wants are passed over unread, and the
  // size alone must not decide that they are there.
  Status ProbeEnd(uint64_t size);

  Status Load(uint64_t offset, size_t size, uint64_t expected, std::span<uint8_t>& bytes) override {
    if (!Holds(offset, size)) [[unlikely]] {
      RETURN_IF_FAILED(Refill(offset, size, ChooseExtent(offset, expected)));
      size = std::min(size, static_cast<size_t>(start_ + fill_ - offset));
    }
    bytes = {data_.data() + (offset - start_), size};
    return Status::kOk;
  }
  // Forgets what is buffered, and reads `size` bytes from `offset` and no more.
  Status Restart(uint64_t offset, size_t size);

  // Sleep closes the file and releases the memory. Wake reports a lack of memory, and makes sure
  // that the file can still be read where it was.
  void Sleep();
  bool Wake(std::unique_ptr<InputFile> file);

 private:
  static constexpr uint64_t kNoEnd = std::numeric_limits<uint64_t>::max();

  bool AllocateData();
  bool Holds(uint64_t offset, size_t size) const {
    return offset >= start_ && offset + size <= start_ + fill_;
  }
  size_t ChooseExtent(uint64_t offset, uint64_t expected);
  // Makes sure of `size` bytes from `offset`, and asks the file for `wanted` bytes from there.
  Status Refill(uint64_t offset, size_t size, size_t wanted);
  void MakeRoom(uint64_t offset, size_t size);

  const mp4dmux_callbacks_tt& callbacks_;
  std::unique_ptr<InputFile> file_;
  AppBytes data_;
  size_t capacity_;
  size_t largest_read_;
  size_t read_ahead_ = 0;
  uint64_t start_ = 0;  // The offset in the file of the first byte of data_.
  size_t fill_ = 0;
  uint64_t limit_ = 0;
  uint64_t end_read_ = 0;
  bool has_come_up_short_ = false;
};

// The box library's way to one file, while that file is being opened.
class MP4DataReader final : public IMP4DataReader {
 public:
  MP4DataReader(mp4dmux_file_buffer_tt& buffer, std::unique_ptr<InputFile> file, uint64_t size);
  MP4DataReader(const MP4DataReader&) = delete;
  MP4DataReader& operator=(const MP4DataReader&) = delete;
  ~MP4DataReader() { buffer_.Detach(); }

  uint64_t GetSize() const override { return size_; }
  Status ReadAt(std::span<uint8_t> target, uint64_t position, size_t& got) override;
  Status Seek(uint64_t /*position*/) override { return Status::kOk; }  // ReadAt is told where.

 private:
  mp4dmux_file_buffer_tt& buffer_;
  uint64_t size_;
};
