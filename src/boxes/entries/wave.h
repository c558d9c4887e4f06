#pragma once

#include "boxes/entries/es_descriptor.h"
#include "boxes/fragments/original_format.h"

// "frma" inside a "wave": the format of the sample entry that the box belongs to.
using CFormatAtom = COriginalFormatAtom;

// "enda": the byte order of uncompressed samples.
class CEndianAtom final : public CMP4FieldAtom {
 public:
  CEndianAtom() : CMP4FieldAtom("enda"_4cc) {}

  bool IsLittleEndian() const { return little_endian_ != 0; }
  void SetLittleEndian(bool is_little_endian) { little_endian_ = is_little_endian; }

 private:
  void Fields(BoxIo& io) override { io(little_endian_); }

  uint16_t little_endian_ = 0;
};

// "wave": where a QuickTime sound entry keeps its decoder configuration. It is never written. A
// member that the box does not hold stays empty.
class CWaveAtom final : public CMP4FieldAtom {
 public:
  CWaveAtom() : CMP4FieldAtom("wave"_4cc) {}

  Status UpdateSize() override;
  Status Write(CMP4BaseStream& /*stream*/) override { return Status::kNotSupported; }

  const CEndianAtom& GetEndian() const { return endian_; }
  const CFormatAtom& GetFormat() const { return format_; }
  const CMP4ESDAtom& GetEsDescriptor() const { return es_descriptor_; }
  const CMP4BaseAtom& GetTerminator() const { return terminator_; }

 private:
  void ReadFields(BoxReader& in) override;
  Status ReadMember(const CMP4BaseAtom& header, CMP4BaseStream& stream);

  CEndianAtom endian_;
  CFormatAtom format_;
  CMP4ESDAtom es_descriptor_;
  CMP4BaseAtom terminator_;
};
