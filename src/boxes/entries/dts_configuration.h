#pragma once

#include "boxes/entries/raw_configuration.h"
#include "spl/dts/description.h"

// "ddts" (ETSI TS 102 114, E.2.2.3): the configuration of a DTS decoder. It is written from its
// fields, and holds payload bytes only if it was read.
class CDTSSpecificBoxAtom final : public CRawConfigurationAtom {
 public:
  CDTSSpecificBoxAtom() : CRawConfigurationAtom("ddts"_4cc) {}

  // kMalformed for a frame that SPL_DTS::DTSCoreParser cannot describe.
  Status FillFromFrame(ByteView frame);

  const SPL_DTS::DTSSpecificFields& GetFields() const { return description_.fields; }
  // These three are 0 in a box that was read.
  uint32_t GetSamplingRate() const { return description_.sampling_rate; }
  uint32_t GetBaseSamplingRate() const { return description_.base_sampling_rate; }
  uint32_t GetChannelCount() const { return description_.channel_count; }

 private:
  Status Decode(ByteView payload) override;
  void WriteFields(BoxWriter& out) override { WritePayload(out); }
  void WritePayload(BoxWriter& out) const;

  SPL_DTS::DTSDescription description_;
};
