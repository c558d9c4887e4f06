#pragma once

#include "boxes/field_atom.h"

// An "xml " box with a NonRealTimeMeta document. Reading keeps no text.
class CMP4XMLAtom final : public CMP4FullAtom {
 public:
  CMP4XMLAtom() : CMP4FullAtom("xml "_4cc) {}
};
