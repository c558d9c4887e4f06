#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <span>

#include "io/data_reader.h"
#include "io/status.h"
#include "spl/bytes.h"

// The byte stream through which boxes are read, from memory, a file or a reader, and written, into
// memory. Integers are big-endian.
class CMP4BaseStream {
 public:
  CMP4BaseStream() = default;
  explicit CMP4BaseStream(ByteView borrowed) { OpenBlock(borrowed); }
  CMP4BaseStream(const CMP4BaseStream&) = delete;
  CMP4BaseStream& operator=(const CMP4BaseStream&) = delete;
  virtual ~CMP4BaseStream() = default;

  // Each starts at the first byte of the data. The file, reader or block stays the caller's.
  virtual Status OpenFile(std::FILE* file);
  Status OpenReader(IMP4DataReader* reader);
  virtual Status OpenCopy(ByteView data);
  Status OpenExternal(ByteView data);
  void AllocateWriteBuffer(size_t size);
  void Close();

  uint64_t GetPosition() const { return window_position_ + cursor_; }
  uint64_t GetBytesLeft() const { return total_size_ - GetPosition(); }
  uint64_t GetBytesConsumed() const { return GetPosition() - marks_.origin; }  // Since a seek.
  uint64_t GetBaseOffset() const { return marks_.base_offset; }
  void SetBaseOffset(uint64_t offset) { marks_.base_offset = offset; }
  // Whether the data is a piece of something longer, so that its end cuts nothing off.
  bool IsExcerpt() const { return is_excerpt_; }
  void MarkAsExcerpt() { is_excerpt_ = true; }

  // These move all of `count` bytes or none. Reading into null skips.
  virtual Status Read(void* buffer, uint64_t count);
  virtual Status Skip(uint64_t count);
  Status Seek(uint64_t position);
  void Rewind();
  void SaveState();
  Status RestoreState();

  // Where the data ends inside a value, its missing bytes count as 0 and the result is kEndOfData.
  template <std::unsigned_integral T>
  Status ReadInteger(T& value) {
    if (window_.size() - cursor_ < sizeof(T)) [[unlikely]] {
      return ReadOutsideWindow(value, sizeof(T));
    }
    value = LoadBigEndian<T>(window_.data() + cursor_);
    cursor_ += sizeof(T);
    return Status::kOk;
  }
  Status ReadU8(uint8_t& value) {
    return GetBytesLeft() == 0 ? Status::kEndOfData : ReadInteger(value);
  }
  Status ReadU16(uint16_t& value) { return ReadInteger(value); }
  Status ReadU24(uint32_t& value) { return ReadOutsideWindow(value, 3); }
  Status ReadU32(uint32_t& value) { return ReadInteger(value); }
  Status ReadU64(uint64_t& value) { return ReadInteger(value); }
  Status ReadFixedPoint8(float& value);   // Unsigned 8.8.
  Status ReadFixedPoint16(float& value);  // Unsigned 16.16.

  virtual const uint8_t* GetBuffer() const { return in_memory_ ? window_.data() : nullptr; }
  uint64_t GetBytesWritten() const { return marks_.bits_written / 8; }

  // Each gives kNotWritable, and writes nothing, without room in a write buffer. Null writes zeros.
  Status Write(const void* data, uint64_t count);
  Status WriteInteger(uint64_t value, size_t width);
  Status WriteU8(uint8_t value) { return WriteInteger(value, 1); }
  Status WriteU16(uint16_t value) { return WriteInteger(value, 2); }
  Status WriteU24(uint32_t value) { return WriteInteger(value, 3); }
  Status WriteU32(uint32_t value) { return WriteInteger(value, 4); }
  Status WriteU64(uint64_t value) { return WriteInteger(value, 8); }
  Status WriteFixedPoint8(float value);   // The integer part only.
  Status WriteFixedPoint16(float value);  // The integer part only.
  Status WriteBit(bool bit);
  Status WriteBits(int count, uint32_t value);
  Status AlignWrite();

 protected:
  // For a derived stream that brings its own source.
  void OpenWithoutSource(uint64_t size);
  uint64_t GetTotalSize() const { return total_size_; }
  void MoveTo(uint64_t position);
  void StartCountingHere() { marks_.origin = GetPosition(); }
  static Status MeasureAndRewind(std::FILE* file, uint64_t& size);

 private:
  struct Marks {
    uint64_t origin = 0;
    uint64_t base_offset = 0;
    uint64_t bits_written = 0;
  };

  template <class T>
  Status ReadOutsideWindow(T& value, size_t width) {
    std::array<uint8_t, sizeof(T)> bytes{};
    const Status status = ReadUpTo(std::span(bytes).last(width));
    value = LoadBigEndian<T>(bytes.data());
    return status;
  }
  Status ReadUpTo(std::span<uint8_t> buffer);
  void OpenBlock(ByteView block);
  size_t ReadFromMemory(std::span<uint8_t> buffer);
  Status ReadFromFile(std::span<uint8_t> buffer);
  Status ReadFromReader(std::span<uint8_t> buffer);
  Status Fetch(std::span<uint8_t> buffer, size_t needed, size_t& got);
  Status SeekMemory(uint64_t position) const;
  Status SeekFile(uint64_t position);
  Status SeekReader(uint64_t position);

  // The bytes at hand: the whole of a memory block, or what was read ahead through a reader.
  ByteView window_;
  size_t cursor_ = 0;
  uint64_t window_position_ = 0;
  uint64_t total_size_ = 0;

  Bytes block_;  // A copy, a write buffer, or the room for reading ahead.
  bool in_memory_ = false;
  bool is_excerpt_ = false;
  std::FILE* file_ = nullptr;
  IMP4DataReader* reader_ = nullptr;

  Marks marks_;
  Marks saved_marks_;
  uint64_t saved_position_ = 0;
};
