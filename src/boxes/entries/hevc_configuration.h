#pragma once

#include "boxes/entries/hevc_record.h"
#include "boxes/entries/video_configuration.h"

// "hvcC" (ISO/IEC 14496-15, 8.4.1): the parameter sets of an HEVC stream. Its decoder-specific
// information is every VPS, then every SPS, then every PPS, each behind a start code.
class CHEVCConfigurationAtom final : public CVideoConfigurationAtom {
 public:
  CHEVCConfigurationAtom() : CVideoConfigurationAtom("hvcC"_4cc) {}

  // `data` is in start-code form, whatever the codec. It must hold a VPS, an SPS and a PPS.
  Status BuildFromStream(FourCC codec, ByteView data) override;

  const HEVCDecoderConfigurationRecord& GetRecord() const { return record_; }

 private:
  Status ParseRecord(BoxReader& record) override;
  void DeriveDisplayInfo();

  HEVCDecoderConfigurationRecord record_;
};
