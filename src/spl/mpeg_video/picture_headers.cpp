#include "spl/mpeg_video/picture_headers.h"

namespace SPL_VES {
namespace {

constexpr size_t kMinPictureHeaderSize = 7;
constexpr size_t kMinCodingExtensionSize = 8;

}  // namespace

bool VESPictureHdr::Parse(ByteView data) {
  picture_type = PictureType::kUnknown;
  if (data.size() < kMinPictureHeaderSize) return Truncated();
  if (!IsStartCode(data)) return Rejected();
  SPL::BitstreamReader bits(data.subspan(SPL::kStartCodeSize));
  temporal_reference = bits.ReadBits(10);
  picture_coding_type = bits.ReadBits(3);
  vbv_delay = bits.ReadBits(16);
  const auto type = static_cast<PictureType>(picture_coding_type);
  if (type < PictureType::kI || type > PictureType::kD) return Rejected();
  picture_type = type;
  if (type == PictureType::kP || type == PictureType::kB) {
    full_pel_forward_vector = bits.ReadFlag();
    forward_f_code = bits.ReadBits(3);
  }
  if (type == PictureType::kB) {
    full_pel_backward_vector = bits.ReadFlag();
    backward_f_code = bits.ReadBits(3);
  }
  return Parsed(bits);
}

bool VESPictureCodingExt::Parse(ByteView data) {
  if (data.size() < kMinCodingExtensionSize) return Truncated();
  if (!IsStartCode(data)) return Rejected();
  SPL::BitstreamReader bits(data.subspan(SPL::kStartCodeSize));
  bits.SkipBits(4);  // extension_start_code_identifier
  for (auto& direction : f_code) {
    for (uint8_t& code : direction) code = bits.ReadBits(4);
  }
  intra_dc_precision = bits.ReadBits(2);
  picture_structure = static_cast<PictureStructure>(bits.ReadBits(2));
  top_field_first = bits.ReadFlag();
  frame_pred_frame_dct = bits.ReadFlag();
  concealment_motion_vectors = bits.ReadFlag();
  q_scale_type = bits.ReadFlag();
  intra_vlc_format = bits.ReadFlag();
  alternate_scan = bits.ReadFlag();
  repeat_first_field = bits.ReadFlag();
  chroma_420_type = bits.ReadFlag();
  progressive_frame = bits.ReadFlag();
  composite_display_flag = bits.ReadFlag();
  if (composite_display_flag) ParseCompositeDisplay(bits);
  return Parsed(bits);
}

void VESPictureCodingExt::ParseCompositeDisplay(SPL::BitstreamReader& bits) {
  v_axis = bits.ReadFlag();
  field_sequence = bits.ReadBits(3);
  sub_carrier = bits.ReadFlag();
  burst_amplitude = bits.ReadBits(7);
  sub_carrier_phase = bits.ReadBits(8);
}

}  // namespace SPL_VES
