#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "io/status.h"

// What a cached stream refills its buffer from.
class IDataSource {
 public:
  virtual ~IDataSource() = default;
  virtual Status Read(std::span<uint8_t> buffer, size_t& got) = 0;
  virtual Status Seek(uint64_t position) = 0;
};

// A file that the caller keeps open.
class CFileSource final : public IDataSource {
 public:
  explicit CFileSource(std::FILE* file) : file_(file) {}
  Status Read(std::span<uint8_t> buffer, size_t& got) override;
  Status Seek(uint64_t position) override;

 private:
  std::FILE* file_;
};

// Counts its way through a block that is in the buffer already; it copies nothing.
class CBufferSource final : public IDataSource {
 public:
  explicit CBufferSource(uint64_t size) : size_(size) {}
  Status Read(std::span<uint8_t> buffer, size_t& got) override;
  Status Seek(uint64_t position) override;

 private:
  uint64_t position_ = 0;
  uint64_t size_;
};
