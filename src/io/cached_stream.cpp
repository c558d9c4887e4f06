/*
 * Reads a file or a copied block through one buffer. Opening attaches a source and refills once;
 * reads then take bytes from the buffer and call Refill when it runs short. Consumed bytes go
 * through ConsumeBuffered, which moves the buffer and the stream position together. Bit reads
 * share the buffer and keep the number of bits already used in its first byte in bit_offset_, from
 * 0 to 7.
 */
#include "io/cached_stream.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "spl/bitstream_reader.h"

Status CCachedStream::OpenFile(std::FILE* file) {
  uint64_t size = 0;
  RETURN_IF_FAILED(MeasureAndRewind(file, size));
  Attach(std::make_unique<CFileSource>(file), size, kCapacity);
  return Refill(kCapacity);
}

Status CCachedStream::OpenCopy(ByteView data) {
  if (!data.data()) return Status::kInvalidArgument;
  if (data.size() > std::numeric_limits<int32_t>::max()) return Status::kMissing;
  const auto size = static_cast<uint32_t>(data.size());
  Attach(std::make_unique<CBufferSource>(size), size, size);
  // The bytes must be in place before Refill, since CBufferSource only counts them and Refill
  // commits that count.
  std::ranges::copy(data, buffer_.GetWritePtr());
  RETURN_IF_FAILED(Refill(size));
  return Status::kOk;
}

void CCachedStream::Attach(std::unique_ptr<IDataSource> source, uint64_t size, uint32_t capacity) {
  OpenWithoutSource(size);
  source_ = std::move(source);
  buffer_.Resize(capacity);
  buffer_.Reset();
  bit_offset_ = 0;
}

Status CCachedStream::Read(void* buffer, uint64_t count) {
  if (count > GetBytesLeft()) return Status::kEndOfData;
  auto* target = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    if (buffer_.GetAvailable() == 0) RETURN_IF_FAILED(Refill(count));
    const auto piece = static_cast<uint32_t>(std::min<uint64_t>(count, buffer_.GetAvailable()));
    // The end of a source is no failure, so Refill can pass without adding a byte, as when a file
    // ends before its measured size.
    if (piece == 0) return Status::kReadError;
    if (target) target = std::copy_n(buffer_.GetReadPtr(), piece, target);
    ConsumeBuffered(piece);
    count -= piece;
  }
  return Status::kOk;
}

Status CCachedStream::ReadBits(uint32_t count, uint32_t& value) {
  if (count > 32) return Status::kNotWritable;
  // With bit_offset_ 5 and count 6, end is 11: two bytes are needed, one is consumed and
  // bit_offset_ becomes 3. The partly read byte stays buffered for the next call.
  const uint32_t end = bit_offset_ + count;
  const uint32_t needed = (end + 7) / 8;
  if (needed > GetBytesLeft()) return Status::kEndOfData;
  if (needed > buffer_.GetAvailable()) RETURN_IF_FAILED(Refill(needed));
  if (needed > buffer_.GetAvailable()) return Status::kReadError;

  SPL::BitstreamReader bits({buffer_.GetReadPtr(), needed});
  bits.SkipBits(bit_offset_);
  value = bits.ReadBits(count);
  ConsumeBuffered(end / 8);
  bit_offset_ = end % 8;
  return Status::kOk;
}

Status CCachedStream::Refill(uint64_t wanted) {
  if (!source_) return Status::kMalformed;
  // Data held whole is not moved, because ResetAfterSeek returns to a position by committing the
  // same bytes again.
  if (buffer_.GetFreeSpace() < wanted && !HoldsAllData()) buffer_.Compact();
  size_t got = 0;
  const Status status = source_->Read({buffer_.GetWritePtr(), buffer_.GetFreeSpace()}, got);
  if (!Failed(status)) buffer_.Commit(static_cast<uint32_t>(got));
  return status;
}

void CCachedStream::ConsumeBuffered(uint32_t count) {
  const uint64_t most = std::min<uint64_t>(buffer_.GetAvailable(), GetBytesLeft());
  MoveTo(GetPosition() + buffer_.Consume(static_cast<int32_t>(std::min<uint64_t>(count, most))));
}

Status CCachedStream::ResetAfterSeek(uint64_t position) {
  if (!source_) return Status::kMalformed;
  if (position > GetTotalSize()) return Status::kInvalidArgument;
  if (!HoldsAllData()) RETURN_IF_FAILED(source_->Seek(position));
  buffer_.Reset();
  if (HoldsAllData()) {
    // Of 1000 bytes held, a seek to 300 commits 1000 and consumes 300, leaving 700.
    buffer_.Commit(static_cast<uint32_t>(GetTotalSize()));
    buffer_.Consume(static_cast<int32_t>(position));
  }
  MoveTo(position);
  StartCountingHere();
  bit_offset_ = 0;
  return Status::kOk;
}
