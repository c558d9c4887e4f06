/*
 * Hides where bytes come from behind one call that reads at a given offset. FileAccess keeps
 * copies of the settings, and Open picks one of four sources: a splitter, an external I/O record,
 * separate external callbacks or a plain file. The three callback sources share one read path,
 * which seeks only when the tracked position differs from the offset asked for. They hold
 * references into FileAccess, so it must outlive the files it opens.
 */
#include "api/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace {

// A read callback returns its count as an int32_t, so a longer read could not be reported.
constexpr size_t kLargestRead = std::numeric_limits<int32_t>::max();

class PlainFile final : public InputFile {
 public:
  ~PlainFile() override {
    if (descriptor_ >= 0) close(descriptor_);
  }

  // Without O_NONBLOCK, which files ignore, a pipe named in a list would be waited for forever.
  bool Open(const char* name) {
    descriptor_ = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    return descriptor_ >= 0;
  }

  Status ReadAt(std::span<uint8_t> buffer, uint64_t offset, size_t& got) override {
    ssize_t count = 0;
    // A signal that interrupts the call before any byte is read is no error, so the read is
    // repeated. A count of 0 is a success too, and marks the end of the file.
    do {
      count = pread(descriptor_, buffer.data(), std::min(buffer.size(), kLargestRead),
                    static_cast<off_t>(offset));
    } while (count < 0 && errno == EINTR);
    if (count < 0) return Status::kReadError;
    got = static_cast<size_t>(count);
    return Status::kOk;
  }

 private:
  int descriptor_ = -1;
};

// A file behind the application's callbacks, which is sought only when it stands elsewhere.
class ApplicationFile : public InputFile {
 public:
  Status ReadAt(std::span<uint8_t> buffer, uint64_t offset, size_t& got) final {
    // The position is forgotten before any callback runs, so a failed seek or read makes the next
    // read seek. After 100 bytes read at 0, a read at 100 needs no seek, but one at 40 does.
    const bool is_in_place = std::exchange(GetPosition(), kUnknownPosition) == offset;
    if (!is_in_place && Seek(static_cast<int64_t>(offset)) != 0) return Status::kReadError;
    const size_t size = std::min(buffer.size(), kLargestRead);
    const int32_t count = Read(buffer.data(), static_cast<uint32_t>(size));
    // A count above size cannot be true, and would have the caller use bytes outside the buffer.
    if (count < 0 || static_cast<size_t>(count) > size) return Status::kReadError;
    got = static_cast<size_t>(count);
    GetPosition() = offset + got;
    return Status::kOk;
  }
  void ForgetPosition() final { GetPosition() = kUnknownPosition; }

 private:
  virtual int32_t Seek(int64_t offset) = 0;
  virtual int32_t Read(uint8_t* buffer, uint32_t size) = 0;
  virtual uint64_t& GetPosition() { return position_; }

  uint64_t position_ = kUnknownPosition;
};

class RecordFile final : public ApplicationFile {
 public:
  explicit RecordFile(const mp4dmux_external_io_tt& io) : io_(io) {}
  ~RecordFile() override {
    // The flag decides, not the handle, as the application may choose any handle value, null
    // included. Closing takes the handle's address, while seek and read take the handle itself.
    if (is_open_) io_.pfn_zv_external_close(io_.app, &handle_);
  }

  bool Open(const char* name) {
    is_open_ = io_.pfn_zv_external_open(io_.app, name, &handle_) == 0;
    return is_open_;
  }

 private:
  int32_t Seek(int64_t offset) override {
    return io_.pfn_zv_external_seek(io_.app, handle_, offset);
  }
  int32_t Read(uint8_t* buffer, uint32_t size) override {
    return io_.pfn_zv_external_read(io_.app, handle_, buffer, size);
  }

  const mp4dmux_external_io_tt& io_;
  void* handle_ = nullptr;
  bool is_open_ = false;
};

class CallbackFile final : public ApplicationFile {
 public:
  explicit CallbackFile(const mp4dmux_settings& io) : io_(io) {}
  ~CallbackFile() override {
    if (handle_ >= 0) io_.mp4_external_close_callback(io_.external_app, handle_);
  }

  bool Open(const char* name) {
    handle_ = io_.mp4_external_open_callback(io_.external_app, name);
    return handle_ != -1;
  }

 private:
  int32_t Seek(int64_t offset) override {
    return io_.mp4_external_seek_callback(io_.external_app, handle_, offset);
  }
  int32_t Read(uint8_t* buffer, uint32_t size) override {
    return io_.mp4_external_read_callback(io_.external_app, handle_, buffer, size);
  }

  const mp4dmux_settings& io_;
  int32_t handle_ = -1;
};

class SplitterSource final : public ApplicationFile {
 public:
  SplitterSource(const mp4dmux_settings& io, uint64_t& position)
      : io_(io), shared_position_(position) {
    // A new source does not know where the application stands, so its first read seeks. So does
    // the next read of another source that shares the position.
    shared_position_ = kUnknownPosition;
  }

 private:
  int32_t Seek(int64_t offset) override {
    // Configure does not check the splitter callbacks, so a missing one shows up here as a failed
    // read.
    if (!io_.splitter_seek) return -1;
    return io_.splitter_seek(io_.splitter_handle, static_cast<uint64_t>(offset));
  }
  int32_t Read(uint8_t* buffer, uint32_t size) override {
    return io_.splitter_read ? io_.splitter_read(io_.splitter_handle, buffer, size) : -1;
  }
  uint64_t& GetPosition() override { return shared_position_; }

  const mp4dmux_settings& io_;
  uint64_t& shared_position_;
};

// The object is made first, so that running out of memory cannot leave a file open.
template <class File, class... Argument>
std::unique_ptr<InputFile> OpenAs(const char* name, const Argument&... arguments) {
  auto file = std::make_unique<File>(arguments...);
  if (!file->Open(name)) return nullptr;
  return file;
}

}  // namespace

bool FileAccess::Configure(const mp4dmux_settings& settings) {
  settings_ = settings;
  if (settings.external_io == 0) return true;

  bool can_open = settings.mp4_external_open_callback || settings.mp4_external_open_callbackW;
  bool has_others = settings.mp4_external_seek_callback && settings.mp4_external_read_callback &&
                    settings.mp4_external_close_callback;
  // A record takes the place of the separate callbacks and of the file size in the settings. It is
  // copied, so the application's record need not outlive this call.
  if (const mp4dmux_external_io_tt* io = settings.external_io_record) {
    record_ = *io;
    settings_.file_size = io->file_size;
    can_open = io->pfn_zv_external_open || io->pfn_zv_external_openW;
    has_others = io->pfn_zv_external_seek && io->pfn_zv_external_read && io->pfn_zv_external_close;
  }
  // Either opener passes here, but the functions below that open use only the one without W, and
  // report its absence.
  if (!can_open) return callbacks_.Fail("Invalid external I/O open settings parameter");
  return has_others || callbacks_.Fail("Invalid external I/O settings parameter");
}

void FileAccess::SetSplitterHandle(void* handle) { settings_.splitter_handle = handle; }

std::optional<uint64_t> FileAccess::GetFileSize(const char* name) const {
  if (!IsPlain()) return uint64_t{settings_.file_size};
  struct stat facts {};
  if (stat(name, &facts) != 0) return std::nullopt;
  return static_cast<uint64_t>(facts.st_size);
}

std::unique_ptr<InputFile> FileAccess::Open(const char* name) {
  // Splitter mode comes first, so it wins over a record configured beside it.
  if (IsSplitter()) return std::make_unique<SplitterSource>(settings_, splitter_position_);
  if (record_) return OpenThroughRecord(name);
  return IsPlain() ? OpenPlain(name) : OpenThroughCallbacks(name);
}

std::unique_ptr<InputFile> FileAccess::OpenThroughRecord(const char* name) {
  if (record_ && record_->pfn_zv_external_open) return OpenAs<RecordFile>(name, *record_);
  callbacks_.Report("Invalid pfn_zv_external_open function pointer");
  return nullptr;
}

std::unique_ptr<InputFile> FileAccess::OpenThroughCallbacks(const char* name) {
  if (settings_.mp4_external_open_callback) return OpenAs<CallbackFile>(name, settings_);
  callbacks_.Report("Invalid mp4_external_open_callback function pointer");
  return nullptr;
}

std::unique_ptr<InputFile> FileAccess::OpenPlain(const char* name) {
  std::unique_ptr<InputFile> file = OpenAs<PlainFile>(name);
  // Reported here because the system refused; OpenAs itself is silent, which suits a refusal by
  // the application.
  if (!file) callbacks_.Report("Unable to open file %s", name);
  return file;
}
