/*
 * Takes the picture size of an H.263 stream from its decoder-specific information and keeps that
 * data as the payload of the box.
 */
#include "boxes/entries/h263_configuration.h"

namespace {

constexpr size_t kFormatCodeOffset = 4;
constexpr size_t kHeightOffset = 7;
constexpr size_t kWidthOffset = 9;
// The two bytes of the width, at 9 and 10, are the last that are read.
constexpr size_t kDataLength = 11;

constexpr uint8_t kCustomSize = 70;

constexpr struct {
  uint8_t format_code;
  uint16_t width, height;
} kStandardSizes[] = {
    {10, 128, 96}, {20, 176, 144}, {30, 352, 288}, {40, 704, 576}, {50, 1408, 1152},
};

}  // namespace

Status CH263SpecificBoxAtom::SetDecoderSpecificInfo(ByteView data) {
  if (data.empty()) return Status::kMissing;
  if (data.size() < kDataLength) return Status::kMalformed;

  rate_ = 0;
  format_code_ = data[kFormatCodeOffset];
  // A custom size is stored in the data, height first; other codes take theirs from the table. A
  // code found in neither leaves the size unchanged.
  if (format_code_ == kCustomSize) {
    height_ = LoadBigEndian<uint16_t>(&data[kHeightOffset]);
    width_ = LoadBigEndian<uint16_t>(&data[kWidthOffset]);
  }
  for (const auto& [format_code, width, height] : kStandardSizes) {
    if (format_code != format_code_) continue;
    width_ = width;
    height_ = height;
  }
  return SetPayload(data);
}
