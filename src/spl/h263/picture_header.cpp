/*
 * Reads the H.263 picture header bit by bit and derives picture size and frame duration from what
 * was read. Parse follows the bit order of the stream, so each helper must leave the reader
 * exactly where the next field starts. The source format decides the path: a baseline header
 * states its size code directly, while the extended type leads to the plus fields, whose optional
 * part decides whether a custom size and a custom clock follow. Fields that a header omits keep
 * their defaults, and the getters rely on these.
 */
#include "spl/h263/picture_header.h"

#include <array>

#include "spl/time_units.h"

namespace SPL_H263 {
namespace {

constexpr size_t kStartCodeSize = 3;
constexpr size_t kMinHeaderSize = 5;
constexpr uint8_t kCustomFormat = 6;
constexpr uint8_t kExtendedType = 7;  // The source format that announces PLUSPTYPE.
constexpr uint8_t kUfepWithOptionalPart = 1;
constexpr uint8_t kExtendedPar = 15;
constexpr uint32_t kCustomClockHz = 1'800'000;
constexpr uint64_t kStandardDuration100ns = 333'666;

struct Size {
  uint32_t width = 0;
  uint32_t height = 0;
};

// By source format: sub-QCIF to 16CIF.
constexpr std::array<Size, 6> kStandardSizes = {
    {{}, {128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}}};

Size GetSize(const H263HdrPicture& picture) {
  if (picture.opptype.source_format == kCustomFormat) {
    // Width is coded less one and height is not: indications of 43 and 36 give 176 by 144.
    return {(picture.picture_width_indication + 1u) * 4, picture.picture_height_indication * 4u};
  }
  // A plus header without its optional part leaves the second code at 0, whose table entry is the
  // empty size.
  const uint8_t format = picture.source_format == kExtendedType ? picture.opptype.source_format
                                                                : picture.source_format;
  return format < kStandardSizes.size() ? kStandardSizes[format] : Size();
}

}  // namespace

bool H263HdrPicture::IsStartCode(ByteView bytes) {
  // The code is 22 bits long, so the last 2 of the 24 loaded bits belong to the temporal reference
  // and are shifted out.
  return bytes.size() >= kStartCodeSize &&
         LoadBigEndianU32(bytes.data(), kStartCodeSize) >> 2 == 0x20;
}

bool H263HdrPicture::Parse(ByteView data) {
  *this = {};
  if (data.size() >= kStartCodeSize && !IsStartCode(data)) return Rejected();
  if (data.size() < kMinHeaderSize) return Truncated();
  SPL::BitstreamReader bits(data);
  bits.SkipBits(22);  // PSC
  temporal_reference = bits.ReadBits(8);
  if (!ParseType(bits)) return Rejected(bits);
  if (bits.ReadFlag()) bits.SkipBits(2);  // CPM, PSBI
  if (opptype.source_format == kCustomFormat && !ParseCustomFormat(bits)) return Rejected(bits);
  // Still false if no optional part was read, so that no clock bits are expected.
  if (opptype.custom_pcf) {
    clock_conversion_code = bits.ReadBit();
    clock_divisor = bits.ReadBits(7);
  }
  return Parsed(bits);
}

uint32_t H263HdrPicture::GetWidth() const { return GetSize(*this).width; }

uint32_t H263HdrPicture::GetHeight() const { return GetSize(*this).height; }

uint64_t H263HdrPicture::GetFrameDuration() const {
  if (!opptype.custom_pcf || clock_divisor == 0) return kStandardDuration100ns;
  const uint32_t conversion = clock_conversion_code == 1 ? 1001 : 1000;
  // The parsed divisor has 7 bits, so even 127 * 1001 leaves a quotient of 14 and the next
  // division cannot meet zero.
  const uint32_t whole_frames_per_second = kCustomClockHz / (clock_divisor * conversion);
  return SPL::k100nsPerSecond / whole_frames_per_second;
}

bool H263HdrPicture::ParseType(SPL::BitstreamReader& bits) {
  if (bits.ReadBits(2) != 0b10) return false;
  split_screen_indicator = bits.ReadFlag();
  document_camera_indicator = bits.ReadFlag();
  full_picture_freeze_release = bits.ReadFlag();
  source_format = bits.ReadBits(3);
  // A custom size is refused in this field, as only the optional plus part can announce one.
  if (source_format == 0 || source_format == kCustomFormat) return false;
  if (source_format != kExtendedType) {
    ParseBaselineType(bits);
    return true;
  }
  ufep = bits.ReadBits(3);
  if (ufep == kUfepWithOptionalPart && !ParseOptionalPlusType(bits)) return false;
  return ParseMandatoryPlusType(bits);
}

void H263HdrPicture::ParseBaselineType(SPL::BitstreamReader& bits) {
  picture_coding_type = bits.ReadBit();
  unrestricted_motion_vector = bits.ReadFlag();
  syntax_based_arithmetic_coding = bits.ReadFlag();
  advanced_prediction = bits.ReadFlag();
  pb_frames = bits.ReadFlag();
  // Passed over because it stands between the type and CPM, which Parse reads next for both kinds
  // of header.
  bits.SkipBits(5);  // PQUANT
  picture_type = picture_coding_type == 0 ? PictureType::kI : PictureType::kP;
}

bool H263HdrPicture::ParseOptionalPlusType(SPL::BitstreamReader& bits) {
  opptype.source_format = bits.ReadBits(3);
  opptype.custom_pcf = bits.ReadFlag();
  opptype.unrestricted_motion_vector = bits.ReadFlag();
  opptype.syntax_based_arithmetic_coding = bits.ReadFlag();
  opptype.advanced_prediction = bits.ReadFlag();
  opptype.advanced_intra_coding = bits.ReadFlag();
  opptype.deblocking_filter = bits.ReadFlag();
  opptype.slice_structured = bits.ReadFlag();
  opptype.reference_picture_selection = bits.ReadFlag();
  opptype.independent_segment_decoding = bits.ReadFlag();
  opptype.alternative_inter_vlc = bits.ReadFlag();
  opptype.modified_quantization = bits.ReadFlag();
  return bits.ReadBits(4) == 0b1000;
}

bool H263HdrPicture::ParseMandatoryPlusType(SPL::BitstreamReader& bits) {
  mpptype.picture_type_code = bits.ReadBits(3);
  mpptype.reference_picture_resampling = bits.ReadFlag();
  mpptype.reduced_resolution_update = bits.ReadFlag();
  mpptype.rounding_type = bits.ReadFlag();
  // Codes 0 to 5 land on kI to kEp, which have the same order but start at 1; codes 6 and 7 become
  // kOther.
  const auto type = static_cast<PictureType>(mpptype.picture_type_code + 1);
  picture_type = type <= PictureType::kEp ? type : PictureType::kOther;
  return bits.ReadBits(3) == 0b001;
}

bool H263HdrPicture::ParseCustomFormat(SPL::BitstreamReader& bits) {
  pixel_aspect_ratio_code = bits.ReadBits(4);
  picture_width_indication = bits.ReadBits(9);
  // A fixed bit parts width from height, and a header in which it is clear is rejected.
  if (!bits.ReadFlag()) return false;
  picture_height_indication = bits.ReadBits(9);
  if (pixel_aspect_ratio_code == kExtendedPar) {
    par_width = bits.ReadBits(8);
    par_height = bits.ReadBits(8);
  }
  return true;
}

}  // namespace SPL_H263
