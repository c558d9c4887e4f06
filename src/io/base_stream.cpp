/*
 * Keeps one read position over three kinds of source, as the start of a window of bytes at hand
 * plus a cursor in it. A memory block is its own window, a file leaves the window empty, and a
 * reader refills it by reading ahead. A read drains the window first and asks the source for the
 * rest. Opening resets everything before it sets the new source, so the source has to be assigned
 * last. Writing goes to an owned block and is counted in bits, apart from the read position.
 */
#include "io/base_stream.h"

#include <sys/types.h>
#include <utility>

#include <algorithm>
#include <cstring>

#include "spl/saturate.h"

namespace {

// Enough for a typical movie fragment and the header behind it, and little to waste on a skip.
constexpr size_t kReadAhead = 4096;

}  // namespace

Status CMP4BaseStream::OpenFile(std::FILE* file) {
  uint64_t size = 0;
  // Measured before the reset, so a file that cannot seek leaves the stream as it was.
  RETURN_IF_FAILED(MeasureAndRewind(file, size));
  OpenWithoutSource(size);
  file_ = file;
  return Status::kOk;
}

Status CMP4BaseStream::OpenReader(IMP4DataReader* reader) {
  if (!reader) return Status::kInvalidArgument;
  OpenWithoutSource(reader->GetSize());
  block_.resize(kReadAhead);
  reader_ = reader;
  return Status::kOk;
}

Status CMP4BaseStream::OpenCopy(ByteView data) {
  if (!data.data()) return Status::kInvalidArgument;
  // Copied before the reset, which frees `block_`: the data may lie in there.
  Bytes copy(data.begin(), data.end());
  OpenBlock(copy);
  // `window_` already points into the copy. It stays valid because a move hands over the storage
  // itself.
  block_ = std::move(copy);
  return Status::kOk;
}

Status CMP4BaseStream::OpenExternal(ByteView data) {
  if (!data.data()) return Status::kInvalidArgument;
  // `block_` stays empty, so a borrowed block has no room for writing.
  OpenBlock(data);
  return Status::kOk;
}

void CMP4BaseStream::AllocateWriteBuffer(size_t size) {
  Bytes buffer(size);
  OpenBlock(buffer);
  block_ = std::move(buffer);
}

void CMP4BaseStream::Close() {
  OpenWithoutSource(0);
  marks_ = {};
  is_excerpt_ = false;
}

void CMP4BaseStream::OpenWithoutSource(uint64_t size) {
  window_ = {};
  cursor_ = 0;
  window_position_ = 0;
  total_size_ = size;
  block_ = Bytes();
  in_memory_ = false;
  file_ = nullptr;
  reader_ = nullptr;
  // The base offset is the one mark that survives an open. `Close` clears it as well.
  marks_ = {.base_offset = marks_.base_offset};
}

void CMP4BaseStream::OpenBlock(ByteView block) {
  OpenWithoutSource(block.size());
  window_ = block;
  in_memory_ = true;
}

Status CMP4BaseStream::MeasureAndRewind(std::FILE* file, uint64_t& size) {
  if (!file || fseeko(file, 0, SEEK_END) != 0) return Status::kInvalidArgument;
  const off_t end = ftello(file);
  if (end < 0 || fseeko(file, 0, SEEK_SET) != 0) return Status::kInvalidArgument;
  size = static_cast<uint64_t>(end);
  return Status::kOk;
}

void CMP4BaseStream::MoveTo(uint64_t position) {
  // The first test keeps the subtraction from wrapping. With 100 bytes at 4096, position 4196
  // still keeps the window, with the cursor at its end, while 4197 drops it.
  if (position < window_position_ || position - window_position_ > window_.size()) {
    window_ = {};
    window_position_ = position;
  }
  cursor_ = static_cast<size_t>(position - window_position_);
}

Status CMP4BaseStream::Read(void* buffer, uint64_t count) {
  if (!buffer) return Skip(count);
  if (count > GetBytesLeft()) return Status::kEndOfData;
  const uint64_t start = GetPosition();
  std::span<uint8_t> rest(static_cast<uint8_t*>(buffer), static_cast<size_t>(count));
  // Memory holds all the bytes that are left, so such a read is complete here and never reaches a
  // source.
  rest = rest.subspan(ReadFromMemory(rest));
  if (rest.empty()) return Status::kOk;
  const Status status = file_ ? ReadFromFile(rest) : ReadFromReader(rest);
  // Part of the data may have come from the window, so a failure goes back to where the whole read
  // began. With 50 bytes in the window, a read of 300 takes those and then asks the source for
  // 250.
  MoveTo(status == Status::kOk ? start + count : start);
  return status;
}

Status CMP4BaseStream::ReadUpTo(std::span<uint8_t> buffer) {
  const uint64_t count = std::min<uint64_t>(buffer.size(), GetBytesLeft());
  if (const Status status = Read(buffer.data(), count); status != Status::kOk) return status;
  return count == buffer.size() ? Status::kOk : Status::kEndOfData;
}

size_t CMP4BaseStream::ReadFromMemory(std::span<uint8_t> buffer) {
  const size_t count = std::min(buffer.size(), window_.size() - cursor_);
  std::copy_n(window_.data() + cursor_, count, buffer.data());  // Pointers, to get a block copy.
  cursor_ += count;
  return count;
}

Status CMP4BaseStream::ReadFromFile(std::span<uint8_t> buffer) {
  if (std::fread(buffer.data(), 1, buffer.size(), file_) == buffer.size()) return Status::kOk;
  // A short read leaves the file somewhere further on. The stream's own position has not moved
  // yet, as a file has no window, and the file is brought back to it.
  static_cast<void>(SeekFile(GetPosition()));
  return Status::kReadError;
}

Status CMP4BaseStream::ReadFromReader(std::span<uint8_t> buffer) {
  if (!reader_) return Status::kReadError;
  window_position_ = GetPosition();
  // The window lies in `block_`, which is about to be overwritten. The position was saved first,
  // because it depends on the cursor that is cleared next.
  window_ = {};
  cursor_ = 0;
  size_t got = 0;
  // A large read goes straight into the caller's buffer and leaves nothing in the window.
  if (buffer.size() >= kReadAhead) return Fetch(buffer, buffer.size(), got);

  const auto room = std::span(block_).first(std::min<uint64_t>(kReadAhead, GetBytesLeft()));
  // Only the caller's bytes are required. Whatever else arrives becomes part of the window for
  // later reads.
  if (const Status status = Fetch(room, buffer.size(), got); status != Status::kOk) return status;
  window_ = room.first(got);
  ReadFromMemory(buffer);
  return Status::kOk;
}

// Asks the reader until the first `needed` bytes of `buffer` are there. A reader that has nothing
// more has come to the end of its data, also in front of the size it said: a file that was cut in
// transfer may be shorter than the application believes.
Status CMP4BaseStream::Fetch(std::span<uint8_t> buffer, size_t needed, size_t& got) {
  while (got < needed) {
    size_t more = 0;
    const Status status = reader_->ReadAt(buffer.subspan(got), GetPosition() + got, more);
    // An answer larger than the room would carry `got` past the end of the buffer.
    if (status != Status::kOk || more > buffer.size() - got) return Status::kReadError;
    if (more == 0) return Status::kEndOfData;
    got += more;
  }
  return Status::kOk;
}

Status CMP4BaseStream::Skip(uint64_t count) {
  if (count > GetBytesLeft()) return Status::kEndOfData;
  // The file moves first, so a failure leaves the position alone. A reader needs no move, as each
  // fetch names its offset.
  if (file_ && Failed(SeekFile(GetPosition() + count))) return Status::kReadError;
  MoveTo(GetPosition() + count);
  return Status::kOk;
}

Status CMP4BaseStream::Seek(uint64_t position) {
  if (!in_memory_ && !file_ && !reader_) return Status::kMalformed;
  if (position > total_size_) return Status::kInvalidArgument;
  if (in_memory_) RETURN_IF_FAILED(SeekMemory(position));
  if (file_) RETURN_IF_FAILED(SeekFile(position));
  if (reader_) RETURN_IF_FAILED(SeekReader(position));
  MoveTo(position);
  // `GetBytesConsumed` counts from here on. `Skip` and `RestoreState` do not restart it this way.
  StartCountingHere();
  return Status::kOk;
}

Status CMP4BaseStream::SeekMemory(uint64_t position) const {
  // A block of 100 bytes accepts 99 but not 100, while a file or reader may be sought to its very
  // end.
  return position < total_size_ ? Status::kOk : Status::kInvalidArgument;
}

Status CMP4BaseStream::SeekFile(uint64_t position) {
  const bool moved = fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
  return moved ? Status::kOk : Status::kMalformed;
}

Status CMP4BaseStream::SeekReader(uint64_t position) {
  // A first failure is not final: the seek is tried once more, and that answer counts.
  return Failed(reader_->Seek(position)) ? reader_->Seek(position) : Status::kOk;
}

void CMP4BaseStream::Rewind() {
  if (file_) std::rewind(file_);
  MoveTo(0);
  // Writing starts over at the first byte too, though the bytes written so far stay in the block.
  marks_ = {.base_offset = marks_.base_offset};
}

void CMP4BaseStream::SaveState() {
  saved_marks_ = marks_;
  saved_position_ = GetPosition();
}

Status CMP4BaseStream::RestoreState() {
  // Another source may have been opened since the save, one too short for the saved read or write
  // position.
  if (saved_position_ > total_size_ || saved_marks_.bits_written > 8 * uint64_t{block_.size()}) {
    return Status::kInvalidArgument;
  }
  if (file_) RETURN_IF_FAILED(SeekFile(saved_position_));
  MoveTo(saved_position_);
  marks_ = saved_marks_;
  return Status::kOk;
}

Status CMP4BaseStream::ReadFixedPoint8(float& value) {
  uint16_t stored = 0;
  const Status status = ReadU16(stored);
  // 0x0180 is 384, which gives 1.5.
  value = static_cast<float>(stored) / 0x100;
  return status;
}

Status CMP4BaseStream::ReadFixedPoint16(float& value) {
  uint32_t stored = 0;
  const Status status = ReadU32(stored);
  value = static_cast<float>(stored) / 0x10000;
  return status;
}

Status CMP4BaseStream::Write(const void* data, uint64_t count) {
  // The bytes written never exceed the block, so the difference cannot wrap. Bits of an unfinished
  // byte are not counted, so a run of bits must be filled up with `AlignWrite` before whole bytes
  // follow.
  if (!in_memory_ || count > block_.size() - GetBytesWritten()) return Status::kNotWritable;
  const auto room = std::span(block_).subspan(GetBytesWritten(), count);
  if (data) {
    std::copy_n(static_cast<const uint8_t*>(data), room.size(), room.begin());
  } else {
    std::ranges::fill(room, 0);
  }
  marks_.bits_written += 8 * count;
  return Status::kOk;
}

Status CMP4BaseStream::WriteInteger(uint64_t value, size_t width) {
  std::array<uint8_t, sizeof value> bytes{};
  StoreBigEndian(bytes, value);
  // The lowest `width` bytes are at the end: 0x010203 in three bytes is written as 01 02 03.
  // Higher bytes are dropped.
  return Write(std::span(bytes).last(width).data(), width);
}

Status CMP4BaseStream::WriteFixedPoint8(float value) {
  // The fraction is lost before the shift, so 1.5 is stored as 0x0100.
  return WriteInteger(static_cast<uint64_t>(Saturate<int64_t>(value)) << 8, 2);
}

Status CMP4BaseStream::WriteFixedPoint16(float value) {
  return WriteInteger(static_cast<uint64_t>(Saturate<int64_t>(value)) << 16, 4);
}

Status CMP4BaseStream::WriteBit(bool bit) {
  if (!in_memory_ || GetBytesWritten() >= block_.size()) return Status::kNotWritable;
  uint8_t& byte = block_[GetBytesWritten()];
  // Bits enter from the right, and eight of them push out whatever the byte held before. Until
  // then they sit at the low end: 1, 0, 1 ends in 101.
  byte = static_cast<uint8_t>(byte << 1 | (bit ? 1 : 0));
  ++marks_.bits_written;
  return Status::kOk;
}

// Goes from the highest bit down, so three bits of 5 are written as 1, 0, 1. Positions from 32 up
// give 0 without a shift that the type does not allow.
Status CMP4BaseStream::WriteBits(int count, uint32_t value) {
  while (count-- > 0) RETURN_IF_FAILED(WriteBit(count < 32 && (value >> count & 1) != 0));
  return Status::kOk;
}

Status CMP4BaseStream::AlignWrite() {
  // The zeros also move the bits into place: after 1, 0, 1 five of them make the byte 0xA0.
  return WriteBits(static_cast<int>(CountPaddingBits(marks_.bits_written)), 0);
}
