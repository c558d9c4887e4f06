#pragma once

#include <array>
#include <optional>

#include "boxes/entries/nal_unit_list.h"
#include "spl/hevc/detector.h"

// The NAL units in the arrays of an HEVC record.
struct HEVCRecordUnits {
  // Every VPS, then every SPS, then every PPS, each behind a start code.
  Bytes ConvertParameterSets() const;

  NalUnitList all;
  std::array<NalUnitList, 3> parameter_sets;  // By the type of their array.
};

// The fields of an HEVC record (ISO/IEC 14496-15, 8.3.3.1), and those of its units that parse.
struct HEVCDecoderConfigurationRecord {
  // Reads the fields and the arrays; kMalformed if they run past `record`, which reads from memory.
  Status Parse(BoxReader& record, HEVCRecordUnits& units);
  // Stores the parameter sets and SEI units at the beginning of start-code `data`.
  void StoreUnits(ByteView data);
  Bytes WriteFields() const;  // Everything in front of the arrays.

  uint8_t configuration_version = 0;
  SPL_HEVC::ProfileTierLevel general;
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
  SPL_HEVC::StoredUnits stored_units;
};

// An array of a record with the first unit of `type` in start-code `data`. There is none if that
// unit is missing, stands behind a broken one, or is too long for a record.
std::optional<Bytes> BuildHEVCNalUnitArray(ByteView data, uint8_t type, bool is_complete);
