/*
 * Reads the leading elements of the VUI parameters in bitstream order, where each presence flag
 * decides whether the bits behind it belong to its elements or to the next flag. The aspect fields
 * it fills are later turned into a sample aspect on request.
 */
#include "spl/video_syntax.h"

namespace SPL {

void ParsePictureUsability(BitstreamReader& bits, PictureUsability& vui) {
  vui.aspect_ratio_info_present_flag = bits.ReadFlag();
  if (vui.aspect_ratio_info_present_flag) {
    vui.aspect_ratio_idc = bits.ReadBits(8);
    if (vui.aspect_ratio_idc == PictureUsability::kExtendedSar) {
      vui.sar_width = bits.ReadBits(16);
      vui.sar_height = bits.ReadBits(16);
    }
  }

  vui.overscan_info_present_flag = bits.ReadFlag();
  if (vui.overscan_info_present_flag) vui.overscan_appropriate_flag = bits.ReadFlag();

  vui.video_signal_type_present_flag = bits.ReadFlag();
  if (vui.video_signal_type_present_flag) {
    vui.video_format = bits.ReadBits(3);
    vui.video_full_range_flag = bits.ReadFlag();
    vui.colour_description_present_flag = bits.ReadFlag();
    if (vui.colour_description_present_flag) {
      vui.colour_primaries = bits.ReadBits(8);
      vui.transfer_characteristics = bits.ReadBits(8);
      vui.matrix_coefficients = bits.ReadBits(8);
    }
  }

  vui.chroma_loc_info_present_flag = bits.ReadFlag();
  if (vui.chroma_loc_info_present_flag) {
    vui.chroma_sample_loc_type_top_field = bits.ReadUE();
    vui.chroma_sample_loc_type_bottom_field = bits.ReadUE();
  }
}

std::optional<SampleAspect> PictureUsability::GetSampleAspect() const {
  // Code 255 with 40 and 33 gives 40:33 straight from the fields, while code 14 gives 4:3 from the
  // table.
  if (aspect_ratio_idc == kExtendedSar) return SampleAspect{sar_width, sar_height};
  return LookUpSampleAspect(aspect_ratio_idc);
}

void SkipExpGolombCodes(BitstreamReader& bits, uint64_t count) {
  // The overrun test bounds the loop by the data, so a huge count cannot keep it running.
  for (; count > 0 && !bits.IsOverrun(); --count) bits.ReadUE();
}

}  // namespace SPL
