#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace SPL {

// The shape of one sample.
struct SampleAspect {
  uint16_t width = 1;
  uint16_t height = 1;

  bool operator==(const SampleAspect&) const = default;
};

// Table E-1 of ITU-T H.264 and H.265. Code 0 (unknown) and the reserved codes have no aspect.
constexpr std::optional<SampleAspect> LookUpSampleAspect(uint32_t aspect_ratio_idc) {
  // clang-format off
  constexpr std::array<SampleAspect, 16> kAspects = {{
      {1, 1},   {12, 11}, {10, 11}, {16, 11}, {40, 33},  {24, 11}, {20, 11}, {32, 11},
      {80, 33}, {18, 11}, {15, 11}, {64, 33}, {160, 99}, {4, 3},   {3, 2},   {2, 1}}};
  // clang-format on
  if (aspect_ratio_idc == 0 || aspect_ratio_idc > kAspects.size()) return std::nullopt;
  return kAspects[aspect_ratio_idc - 1];
}

// A part of a picture in luma samples. `right` and `bottom` lie just outside it.
struct Rectangle {
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t right = 0;
  uint32_t bottom = 0;

  uint32_t GetWidth() const { return right - left; }
  uint32_t GetHeight() const { return bottom - top; }
  bool operator==(const Rectangle&) const = default;
};

// How much is cut from each edge of a picture, in crop units.
struct CropOffsets {
  uint32_t left = 0;
  uint32_t right = 0;
  uint32_t top = 0;
  uint32_t bottom = 0;
};

// The luma samples that one step of a crop offset stands for.
struct CropUnit {
  uint32_t x = 1;
  uint32_t y = 1;
};

// Values of chroma_format_idc.
inline constexpr uint32_t kChroma420 = 1;
inline constexpr uint32_t kChroma422 = 2;
inline constexpr uint32_t kChroma444 = 3;

// SubWidthC and SubHeightC (Table 6-1 of ITU-T H.264 and H.265).
constexpr CropUnit GetCropUnit(uint32_t chroma_format_idc) {
  if (chroma_format_idc == kChroma420) return {2, 2};
  return chroma_format_idc == kChroma422 ? CropUnit{2, 1} : CropUnit{1, 1};
}

// What is left of a picture after cropping. Offsets that would leave nothing of it are ignored.
constexpr Rectangle CropPicture(uint32_t width, uint32_t height, const CropOffsets& offsets,
                                CropUnit unit) {
  const auto crop = [](uint32_t size, uint64_t head, uint64_t tail) {
    const uint32_t begin = head < size ? static_cast<uint32_t>(head) : 0;
    const uint32_t end = tail < size ? size - static_cast<uint32_t>(tail) : size;
    return begin < end ? std::pair(begin, end) : std::pair(uint32_t{0}, size);
  };
  const auto [left, right] =
      crop(width, uint64_t{offsets.left} * unit.x, uint64_t{offsets.right} * unit.x);
  const auto [top, bottom] =
      crop(height, uint64_t{offsets.top} * unit.y, uint64_t{offsets.bottom} * unit.y);
  return {left, top, right, bottom};
}

}  // namespace SPL
