#pragma once

#include <vector>

#include "boxes/base_atom.h"

// A box whose payload is passed over when it is read. Write writes the header alone.
class CMP4AtomWithData : public CMP4BaseAtom {
 public:
  explicit CMP4AtomWithData(FourCC type = 0) : CMP4BaseAtom(type) {}

  Status Read(CMP4BaseStream& stream) override;
  Status UpdateSize() override;

  uint64_t GetDataSize() const { return data_size_; }
  void SetDataSize(uint64_t size, bool large = false);

 protected:
  Status WriteData(CMP4BaseStream& stream, const void* data, uint64_t size);

 private:
  uint64_t data_size_ = 0;
};

// A box of a type that nobody takes. It is skipped, and never written.
class CMP4UnknownAtom final : public CMP4AtomWithData {
 public:
  Status Write(CMP4BaseStream& /*stream*/) override { return Status::kOk; }
};

// "free" or "skip" (ISO/IEC 14496-12, 8.1.2), written as zeros.
class CMP4FreeSpaceAtom final : public CMP4AtomWithData {
 public:
  CMP4FreeSpaceAtom() : CMP4AtomWithData("free"_4cc) {}
  Status Write(CMP4BaseStream& stream) override;
};

// "mdat" (ISO/IEC 14496-12, 8.1.1). Reading leaves the media data in the file; writing writes the
// chunks that were added.
class CMP4MediaDataAtom final : public CMP4AtomWithData {
 public:
  CMP4MediaDataAtom() : CMP4AtomWithData("mdat"_4cc) {}
  Status Read(CMP4BaseStream& stream) override;
  Status Write(CMP4BaseStream& stream) override;

  uint64_t GetDataPosition() const { return data_position_; }

  void AddChunk(Bytes chunk);
  size_t GetChunkCount() const { return chunks_.size(); }
  Status GetChunk(size_t index, ByteView& chunk) const;

 private:
  uint64_t data_position_ = 0;
  std::vector<Bytes> chunks_;
};
