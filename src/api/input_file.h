#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "demux/callbacks.h"
#include "io/status.h"

// Where a file behind callbacks stands while that is not known. No read starts there, since an
// offset must fit the signed 64 bits of a seek.
inline constexpr uint64_t kUnknownPosition = UINT64_MAX;

// One open file. It is closed when it is destroyed.
class InputFile {
 public:
  virtual ~InputFile() = default;

  // One read, which may give fewer bytes than asked, and gives none at the end of the file.
  virtual Status ReadAt(std::span<uint8_t> buffer, uint64_t offset, size_t& got) = 0;
  // Has the next read seek first, wherever the file is thought to stand.
  virtual void ForgetPosition() {}
};

// The way to an instance's files: the operating system, or one of three sets of callbacks.
class FileAccess {
 public:
  explicit FileAccess(const mp4dmux_callbacks_tt& callbacks) : callbacks_(callbacks) {}

  // Reports settings that lack a callback.
  bool Configure(const mp4dmux_settings& settings);
  const mp4dmux_settings& GetSettings() const { return settings_; }
  void SetSplitterHandle(void* handle);

  bool IsSplitter() const { return settings_.splitter_mode != 0; }
  bool IsPlain() const { return !IsSplitter() && settings_.external_io == 0; }

  // Behind callbacks, the size that the settings give.
  std::optional<uint64_t> GetFileSize(const char* name) const;
  // Null on failure, which is reported unless it was the application that refused.
  std::unique_ptr<InputFile> Open(const char* name);

 private:
  std::unique_ptr<InputFile> OpenThroughRecord(const char* name);
  std::unique_ptr<InputFile> OpenThroughCallbacks(const char* name);
  std::unique_ptr<InputFile> OpenPlain(const char* name);

  const mp4dmux_callbacks_tt& callbacks_;
  mp4dmux_settings settings_{};
  std::optional<mp4dmux_external_io_tt> record_;
  uint64_t splitter_position_ = kUnknownPosition;  // All parsers share the one source.
};
