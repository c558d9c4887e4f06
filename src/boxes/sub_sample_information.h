#pragma once

#include <map>
#include <span>
#include <vector>

#include "boxes/field_atom.h"

struct SubSampleEntry {
  uint32_t subsample_size = 0;
  uint8_t subsample_priority = 0;
  uint8_t discardable = 0;
  uint32_t codec_specific_parameters = 0;
};

// "subs" (ISO/IEC 14496-12, 8.7.7): the pieces of which samples consist, by sample number.
class CSubSampleInformationAtom final : public CMP4FullAtom {
 public:
  CSubSampleInformationAtom() : CMP4FullAtom("subs"_4cc) {}

  std::span<const SubSampleEntry> GetSubSamples(uint64_t sample) const;
  // Appends to the sub-samples that `sample` has.
  void SetSubSamples(uint64_t sample, std::span<const uint32_t> sizes);

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;
  void SubSampleFields(BoxIo& io, std::vector<SubSampleEntry>& sub_samples) const;

  std::map<uint64_t, std::vector<SubSampleEntry>> samples_;
};
