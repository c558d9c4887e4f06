/*
 * Supplies refills from an open file, or counts bytes that are in the buffer already.
 */
#include "io/data_source.h"

#include <sys/types.h>

#include <algorithm>

Status CFileSource::Read(std::span<uint8_t> buffer, size_t& got) {
  got = std::fread(buffer.data(), 1, buffer.size(), file_);
  if (got == buffer.size()) return Status::kOk;
  // Not a failure: the `got` bytes in front of the end still count, and Refill commits them.
  if (std::feof(file_)) return Status::kEndOfData;
  return std::ferror(file_) ? Status::kMalformed : Status::kOk;
}

Status CFileSource::Seek(uint64_t position) {
  const bool moved = fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
  return moved ? Status::kOk : Status::kMalformed;
}

Status CBufferSource::Read(std::span<uint8_t> buffer, size_t& got) {
  got = 0;
  // Also keeps the unsigned difference below from wrapping after a seek past the end.
  if (position_ >= size_) return Status::kEndOfData;
  got = std::min<uint64_t>(buffer.size(), size_ - position_);
  position_ += got;
  return Status::kOk;
}

Status CBufferSource::Seek(uint64_t position) {
  position_ = position;
  return Status::kOk;
}
