#include "boxes/opaque_atoms.h"

#include <utility>

Status CMP4AtomWithData::Read(CMP4BaseStream& stream) {
  data_size_ = GetBytesUnread();
  // There is no telling where the box behind one that is smaller than its header begins.
  if (IsUndersized()) return Status::kEndOfData;
  const Status status = stream.Skip(data_size_);
  if (status == Status::kOk) CountRead(data_size_);
  return status;
}

Status CMP4AtomWithData::UpdateSize() {
  SetPayloadSize(data_size_);
  return Status::kOk;
}

void CMP4AtomWithData::SetDataSize(uint64_t size, bool large) {
  data_size_ = size;
  if (large) UseLargeSize();
  SetPayloadSize(size);
}

Status CMP4AtomWithData::WriteData(CMP4BaseStream& stream, const void* data, uint64_t size) {
  RETURN_IF_FAILED(stream.Write(data, size));
  CountWritten(size);
  return Status::kOk;
}

Status CMP4FreeSpaceAtom::Write(CMP4BaseStream& stream) {
  RETURN_IF_FAILED(CMP4AtomWithData::Write(stream));
  return WriteData(stream, nullptr, GetDataSize());
}

Status CMP4MediaDataAtom::Read(CMP4BaseStream& stream) {
  data_position_ = stream.GetPosition();
  return CMP4AtomWithData::Read(stream);
}

Status CMP4MediaDataAtom::Write(CMP4BaseStream& stream) {
  RETURN_IF_FAILED(CMP4AtomWithData::Write(stream));
  for (const Bytes& chunk : chunks_) {
    RETURN_IF_FAILED(WriteData(stream, chunk.data(), chunk.size()));
  }
  return Status::kOk;
}

void CMP4MediaDataAtom::AddChunk(Bytes chunk) {
  chunks_.push_back(std::move(chunk));
  SetDataSize(GetDataSize() + chunks_.back().size());
}

Status CMP4MediaDataAtom::GetChunk(size_t index, ByteView& chunk) const {
  if (index >= chunks_.size()) return Status::kInvalidArgument;
  chunk = chunks_[index];
  return Status::kOk;
}
