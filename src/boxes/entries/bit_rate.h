#pragma once

#include "boxes/field_atom.h"

// "btrt" (ISO/IEC 14496-12, 8.5.2): the decoding buffer size and the bit rates of a stream.
class CMPEG4BitrateAtom final : public CMP4FieldAtom {
 public:
  CMPEG4BitrateAtom() : CMP4FieldAtom("btrt"_4cc) {}

  uint32_t buffer_size_db = 0;
  uint32_t max_bitrate = 0;
  uint32_t avg_bitrate = 0;

 private:
  void Fields(BoxIo& io) override { io(buffer_size_db, max_bitrate, avg_bitrate); }
};
