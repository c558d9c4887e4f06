#pragma once

#include <span>
#include <vector>

#include "boxes/field_atom.h"

// "pdin" (ISO/IEC 14496-12, 8.1.3): how long to wait before playing, for some download rates.
class CProgressiveDownloadInfAtom final : public CMP4FullAtom {
 public:
  struct Pair {
    uint32_t rate;           // In bytes per second.
    uint32_t initial_delay;  // In milliseconds.
  };

  CProgressiveDownloadInfAtom() : CMP4FullAtom("pdin"_4cc) {}

  std::span<const Pair> GetPairs() const { return pairs_; }
  void AddPair(const Pair& pair) { pairs_.push_back(pair); }

 private:
  void Fields(BoxIo& io) override { io.RestAsTable(pairs_); }

  std::vector<Pair> pairs_;
};
