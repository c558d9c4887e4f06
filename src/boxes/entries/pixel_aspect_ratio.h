#pragma once

#include "boxes/field_atom.h"

// "pasp" (ISO/IEC 14496-12, 12.1.4): the relative width and height of a pixel.
class CPixelAspectRatioBoxAtom final : public CMP4FieldAtom {
 public:
  CPixelAspectRatioBoxAtom() : CMP4FieldAtom("pasp"_4cc) {}

  uint32_t h_spacing = 1;
  uint32_t v_spacing = 1;

 private:
  void Fields(BoxIo& io) override { io(h_spacing, v_spacing); }
};
