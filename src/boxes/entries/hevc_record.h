#pragma once

#include <array>

#include "boxes/entries/nal_unit_list.h"

// The NAL units in the arrays of an HEVC record.
struct HEVCRecordUnits {
  // Every VPS, then every SPS, then every PPS, each behind a start code.
  Bytes ConvertParameterSets() const;

  NalUnitList all;
  std::array<NalUnitList, 3> parameter_sets;  // By the type of their array.
};

// The fields in front of the arrays of an HEVC record (ISO/IEC 14496-15, 8.3.3.1).
struct HEVCDecoderConfigurationRecord {
  // Reads the fields and the arrays; kMalformed if they run past `record`, which reads from memory.
  Status Parse(BoxReader& record, HEVCRecordUnits& units);
  Bytes WriteFields() const;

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
