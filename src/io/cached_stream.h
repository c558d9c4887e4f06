#pragma once

#include <memory>

#include "io/base_stream.h"
#include "io/data_source.h"
#include "spl/buffer_sequential.h"

// A byte stream that reads forward through a buffer of 1 MiB, and can read bit fields too.
class CCachedStream final : public CMP4BaseStream {
 public:
  // Fills the buffer at once, so a file that fits in it gives kEndOfData.
  Status OpenFile(std::FILE* file) override;
  Status OpenCopy(ByteView data) override;

  Status Read(void* buffer, uint64_t count) override;
  Status Skip(uint64_t count) override { return Read(nullptr, count); }
  const uint8_t* GetBuffer() const override { return buffer_.GetReadPtr(); }
  Status ReadBits(uint32_t count, uint32_t& value);

  // Fills the buffer's free space, first making room if that is less than `wanted`.
  Status Refill(uint64_t wanted);
  void ConsumeBuffered(uint32_t count);

  // Takes up reading at `position`, forgetting what is buffered.
  Status ResetAfterSeek(uint64_t position);

 private:
  static constexpr uint32_t kCapacity = 1 << 20;

  // Data that fits in the buffer lies there whole and stays in place; a copy has no other home.
  bool HoldsAllData() const { return GetTotalSize() <= buffer_.GetCapacity(); }
  void Attach(std::unique_ptr<IDataSource> source, uint64_t size, uint32_t capacity);

  SPL::BufferSequential buffer_{kCapacity};
  std::unique_ptr<IDataSource> source_;
  uint32_t bit_offset_ = 0;
};
