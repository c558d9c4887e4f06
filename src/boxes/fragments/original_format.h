#pragma once

#include "boxes/field_atom.h"

// "frma" (ISO/IEC 14496-12, 8.12.2): the format of a sample entry before it was protected.
class COriginalFormatAtom final : public CMP4FieldAtom {
 public:
  COriginalFormatAtom() : CMP4FieldAtom("frma"_4cc) {}

  FourCC GetDataFormat() const { return data_format_; }
  void SetDataFormat(FourCC format) { data_format_ = format; }

 private:
  void Fields(BoxIo& io) override { io(data_format_); }

  FourCC data_format_ = 0;
};
