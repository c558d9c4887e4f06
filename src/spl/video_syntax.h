#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "spl/bitstream_reader.h"
#include "spl/picture_geometry.h"

// The syntax and the derivations that ITU-T H.264 and H.265 have in common.
namespace SPL {

// The elements with which vui_parameters begins (H.264, E.1.1; H.265, E.2.1).
struct PictureUsability {
  static constexpr uint8_t kExtendedSar = 255;

  // None if the aspect is absent, unknown or reserved. One that is spelled out may hold zeros.
  std::optional<SampleAspect> GetSampleAspect() const;

  bool aspect_ratio_info_present_flag = false;
  uint8_t aspect_ratio_idc = 0;
  uint16_t sar_width = 0;
  uint16_t sar_height = 0;

  bool overscan_info_present_flag = false;
  bool overscan_appropriate_flag = false;

  bool video_signal_type_present_flag = false;
  uint8_t video_format = 0;
  bool video_full_range_flag = false;
  bool colour_description_present_flag = false;
  uint8_t colour_primaries = 0;
  uint8_t transfer_characteristics = 0;
  uint8_t matrix_coefficients = 0;

  bool chroma_loc_info_present_flag = false;
  uint32_t chroma_sample_loc_type_top_field = 0;
  uint32_t chroma_sample_loc_type_bottom_field = 0;
};

// Elements that are absent keep their values.
void ParsePictureUsability(BitstreamReader& bits, PictureUsability& vui);

inline CropOffsets ReadCropOffsets(BitstreamReader& bits) {
  return {bits.ReadUE(), bits.ReadUE(), bits.ReadUE(), bits.ReadUE()};
}

// Passes over `count` ue(v) or se(v) codes, or as many as the data holds.
void SkipExpGolombCodes(BitstreamReader& bits, uint64_t count);

// The parameter set that is filed under `id` and carries that id, or null.
template <class Set>
const Set* FindParameterSet(const std::map<uint16_t, Set>& sets, uint32_t id) {
  const auto found = sets.find(static_cast<uint16_t>(id));
  return found != sets.end() && found->second.GetId() == id ? &found->second : nullptr;
}

// PicOrderCntMsb (H.264, 8.2.1.1; H.265, 8.3.1), modulo 2^32.
constexpr uint32_t DerivePicOrderCntMsb(uint32_t lsb, uint32_t prev_lsb, uint32_t prev_msb,
                                        uint64_t max_lsb) {
  if (lsb < prev_lsb && prev_lsb - lsb >= max_lsb / 2) {
    return static_cast<uint32_t>(prev_msb + max_lsb);
  }
  if (lsb > prev_lsb && lsb - prev_lsb > max_lsb / 2) {
    return static_cast<uint32_t>(prev_msb - max_lsb);
  }
  return prev_msb;
}

}  // namespace SPL
