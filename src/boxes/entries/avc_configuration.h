#pragma once

#include "boxes/entries/nal_unit_list.h"
#include "boxes/entries/video_configuration.h"

// "avcC" (ISO/IEC 14496-15, 5.3.3): the parameter sets of an H.264 stream. Its decoder-specific
// information has them behind start codes or behind lengths, as the settings ask.
class CH264SpecificBoxAtom final : public CVideoConfigurationAtom {
 public:
  CH264SpecificBoxAtom() : CVideoConfigurationAtom("avcC"_4cc) {}

  // Data of codec "h264" is in start-code form. That of "avc " is a sequence and a picture
  // parameter set, each behind two bytes of which the second is its length.
  Status BuildFromStream(FourCC codec, ByteView data) override;

  ByteView GetConfigurationRecord() const { return record_bytes_; }

  // Takes the configuration from the first sequence parameter set in start-code `data` that parses.
  Status AnalyseSequenceParameterSet(ByteView data);

 private:
  Status ParseRecord(BoxReader& record) override;
  Status BuildFromCompactForm(ByteView data);
  Status BuildRecord(const NalUnitList& sequence_sets, const NalUnitList& picture_sets);

  uint8_t profile_compatibility_ = 0;
  uint8_t chroma_format_idc_ = 0;
  uint8_t bit_depth_luma_minus8_ = 0;
  uint8_t bit_depth_chroma_minus8_ = 0;
};
