#pragma once

#include "boxes/entries/raw_configuration.h"

// "damr" (3GPP TS 26.244, 6.7): the configuration of an AMR decoder.
class CAMRSpecificBoxAtom final : public CRawConfigurationAtom {
 public:
  CAMRSpecificBoxAtom() : CRawConfigurationAtom("damr"_4cc) {}

  uint32_t GetRate() const { return rate_; }  // In Hz; 0 in a box that was read.
  void SetRate(uint32_t rate) { rate_ = rate; }

 private:
  uint32_t rate_ = 0;
};
