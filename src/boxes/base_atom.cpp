/*
 * Reads and writes the header of a box and keeps its size, type and byte counts in step. Reading
 * starts with the short header, because its size and type tell whether a 64-bit size or an
 * extended type follows. Writing first calls the virtual UpdateSize, so the size of the whole box
 * is known before its first byte goes out. The settings are kept per thread, so a thread has to
 * set them for itself.
 */
#include "boxes/base_atom.h"

namespace {

constinit thread_local MP4AtomSettings thread_settings;

}  // namespace

const MP4AtomSettings& CMP4BaseAtom::GetSettings() { return thread_settings; }

void CMP4BaseAtom::SetSettings(const MP4AtomSettings& settings) { thread_settings = settings; }

Status CMP4BaseAtom::ReadBody(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  // This also takes over the offset and bytes_read_, so what Read counts is added to the header's
  // length. Fields of the derived class stay untouched.
  CopyBoxHeader(*this, header);
  return Read(stream);
}

Status CMP4BaseAtom::ReadWithHeader(CMP4BaseStream& stream) {
  const Status status = ReadHeader(stream);
  return status == Status::kOk ? Read(stream) : status;
}

Status CMP4BaseAtom::ReadHeader(CMP4BaseStream& stream, uint64_t room) {
  // Clears what an earlier read left behind, such as a 64-bit size, which GetSize would prefer to
  // the new short one.
  CopyBoxHeader(*this, CMP4BaseAtom());
  offset_ = stream.GetBaseOffset() + stream.GetBytesConsumed();
  if (room < kShortHeaderLength) return Status::kReadPastBox;

  Status status = stream.ReadU32(size_);
  if (status != Status::kOk) return status;
  status = stream.ReadU32(type_);
  // Data that ends with a type of 0 holds no box, so bytes_read_ stays 0. With any other type the
  // header still counts, and reading goes on.
  if (Failed(status) || (status == Status::kEndOfData && type_ == 0)) return status;
  bytes_read_ = kShortHeaderLength;

  if (const uint32_t length = GetHeaderLength(); length > kShortHeaderLength) {
    if (length > room) return Status::kReadPastBox;
    status = ReadHeaderExtensions(stream);
    if (Failed(status)) return status;
    bytes_read_ = length;
  }
  // A size of 0 means that the box runs to the end of the data: a header of 8 bytes with 92 bytes
  // left gives a size of 100.
  extends_to_end_ = GetEffectiveSize() == 0;
  if (extends_to_end_) {
    if (HasLargeSize() && stream.GetBytesLeft() == 0) return Status::kNotWritable;
    SetSize(bytes_read_ + stream.GetBytesLeft());
  }
  return status;
}

Status CMP4BaseAtom::ReadHeaderExtensions(CMP4BaseStream& stream) {
  const Status status = HasLargeSize() ? stream.ReadU64(large_size_) : Status::kOk;
  if (status != Status::kOk || type_ != "uuid"_4cc) return status;
  return stream.Read(extended_type_.data(), extended_type_.size());
}

Status CMP4BaseAtom::UpdateSize() {
  SetPayloadSize(0);
  return Status::kOk;
}

Status CMP4BaseAtom::Write(CMP4BaseStream& stream) {
  bytes_written_ = 0;
  RETURN_IF_FAILED(UpdateSize());
  // A size of 0 after UpdateSize leaves the box out: nothing is written and bytes_written_ stays
  // 0.
  if (GetEffectiveSize() == 0) return Status::kOk;
  RETURN_IF_FAILED(stream.WriteU32(size_));
  RETURN_IF_FAILED(stream.WriteU32(type_));
  if (HasLargeSize()) RETURN_IF_FAILED(stream.WriteU64(large_size_));
  if (type_ == "uuid"_4cc) {
    RETURN_IF_FAILED(stream.Write(extended_type_.data(), extended_type_.size()));
  }
  bytes_written_ = GetHeaderLength();
  return Status::kOk;
}

// Once in use, the 64-bit form is kept even for a small size; only a size of 0 goes back to the
// short form.
void CMP4BaseAtom::SetSize(uint64_t size) {
  if (size > std::numeric_limits<uint32_t>::max()) UseLargeSize();
  if (HasLargeSize() && size != 0) {
    large_size_ = size;
  } else {
    size_ = static_cast<uint32_t>(size);
    large_size_ = 0;
  }
}

void CMP4BaseAtom::UseLargeSize() {
  size_ = kLargeSizeFollows;
  large_size_ = 0;
}

// Gives 8 bytes, 16 with a 64-bit size, 24 with an extended type and 32 with both.
uint32_t CMP4BaseAtom::GetHeaderLength() const {
  return kShortHeaderLength + (HasLargeSize() ? sizeof large_size_ : 0) +
         (type_ == "uuid"_4cc ? sizeof extended_type_ : 0);
}

void CMP4BaseAtom::SetPayloadSize(uint64_t size) {
  // The switch has to come before the sum, since it lengthens the header. After a short header of
  // 8 bytes, a payload of 4294967288 would just exceed 32 bits, so the header grows to 16 and the
  // size becomes 4294967304.
  if (size > std::numeric_limits<uint32_t>::max() - GetHeaderLength()) UseLargeSize();
  SetSize(GetHeaderLength() + size);
}
