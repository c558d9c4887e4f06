#pragma once

#include "boxes/entries/video_configuration.h"

// The fields of an HEVC decoder configuration record (ISO/IEC 14496-15, 8.3.3.1).
struct HEVCDecoderConfigurationRecord {
  uint8_t configuration_version = 0;
  uint8_t general_profile_space = 0;
  bool general_tier_flag = false;
  uint8_t general_profile_idc = 0;
  uint32_t general_profile_compatibility_flags = 0;
  bool general_progressive_source_flag = false;
  bool general_interlaced_source_flag = false;
  bool general_non_packed_constraint_flag = false;
  bool general_frame_only_constraint_flag = false;
  uint8_t general_level_idc = 0;
  uint16_t min_spatial_segmentation_idc = 0;
  uint8_t parallelism_type = 0;
  uint8_t chroma_format = 0;
  uint8_t bit_depth_luma_minus8 = 0;
  uint8_t bit_depth_chroma_minus8 = 0;
  uint16_t avg_frame_rate = 0;
  uint8_t constant_frame_rate = 0;
  uint8_t num_temporal_layers = 0;
  bool temporal_id_nested = false;
  uint8_t length_size_minus_one = 0;
  uint8_t num_of_arrays = 0;
};

// "hvcC" (ISO/IEC 14496-15, 8.4.1): the parameter sets of an HEVC stream. Its decoder-specific
// information is every VPS, then every SPS, then every PPS, each behind a start code.
class CHEVCConfigurationAtom final : public CVideoConfigurationAtom {
 public:
  CHEVCConfigurationAtom() : CVideoConfigurationAtom("hvcC"_4cc) {}

  // `data` is in start-code form, whatever the codec.
  Status BuildFromStream(FourCC codec, ByteView data) override;

  const HEVCDecoderConfigurationRecord& GetRecord() const { return record_; }

 private:
  Status ParseRecord() override;

  HEVCDecoderConfigurationRecord record_;
};
