#include "spl/video_syntax.h"

namespace SPL {

void PictureUsability::ParsePictureUsability(BitstreamReader& bits) {
  aspect_ratio_info_present_flag = bits.ReadFlag();
  if (aspect_ratio_info_present_flag) {
    aspect_ratio_idc = bits.ReadBits(8);
    if (aspect_ratio_idc == kExtendedSar) {
      sar_width = bits.ReadBits(16);
      sar_height = bits.ReadBits(16);
    }
  }

  overscan_info_present_flag = bits.ReadFlag();
  if (overscan_info_present_flag) overscan_appropriate_flag = bits.ReadFlag();

  video_signal_type_present_flag = bits.ReadFlag();
  if (video_signal_type_present_flag) {
    video_format = bits.ReadBits(3);
    video_full_range_flag = bits.ReadFlag();
    colour_description_present_flag = bits.ReadFlag();
    if (colour_description_present_flag) {
      colour_primaries = bits.ReadBits(8);
      transfer_characteristics = bits.ReadBits(8);
      matrix_coefficients = bits.ReadBits(8);
    }
  }

  chroma_loc_info_present_flag = bits.ReadFlag();
  if (chroma_loc_info_present_flag) {
    chroma_sample_loc_type_top_field = bits.ReadUE();
    chroma_sample_loc_type_bottom_field = bits.ReadUE();
  }
}

std::optional<SampleAspect> PictureUsability::GetSampleAspect() const {
  if (aspect_ratio_idc == kExtendedSar) return SampleAspect{sar_width, sar_height};
  return LookUpSampleAspect(aspect_ratio_idc);
}

void SkipExpGolombCodes(BitstreamReader& bits, uint64_t count) {
  for (; count > 0 && !bits.IsOverrun(); --count) bits.ReadUE();
}

}  // namespace SPL
