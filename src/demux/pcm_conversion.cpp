/*
 * Chooses how PCM samples are converted in place, to little-endian order or, at 8 bits, to
 * unsigned form.
 */
#include "demux/pcm_conversion.h"

#include <algorithm>

#include "mp4demux/mp4demux.h"

namespace {

template <size_t kWidth>
void SwapBytes(std::span<uint8_t> samples) {
  // At width 3 the bytes 12 34 56 become 56 34 12. A tail shorter than one sample stays as it is.
  for (; samples.size() >= kWidth; samples = samples.subspan(kWidth)) {
    std::ranges::reverse(samples.first<kWidth>());
  }
}

void mp4dmux_pcm_flip_sign_8(std::span<uint8_t> samples) {
  // Shifts the range by half: -128 (0x80) becomes 0, and 0 becomes 128.
  for (uint8_t& sample : samples) sample ^= 0x80;
}
constexpr PcmConverter mp4dmux_pcm_swap_16 = SwapBytes<2>;
constexpr PcmConverter mp4dmux_pcm_swap_24 = SwapBytes<3>;
constexpr PcmConverter mp4dmux_pcm_swap_32 = SwapBytes<4>;
constexpr PcmConverter mp4dmux_pcm_swap_64 = SwapBytes<8>;

constexpr struct {
  uint32_t bits_per_sample;
  uint32_t flag;  // The format flag that calls for the conversion.
  PcmConverter convert;
} kConverters[] = {
    {8, MP4DMUX_PCM_SIGNED, mp4dmux_pcm_flip_sign_8},
    {16, MP4DMUX_PCM_BIG_ENDIAN, mp4dmux_pcm_swap_16},
    {20, MP4DMUX_PCM_BIG_ENDIAN, mp4dmux_pcm_swap_24},
    {24, MP4DMUX_PCM_BIG_ENDIAN, mp4dmux_pcm_swap_24},
    {32, MP4DMUX_PCM_BIG_ENDIAN, mp4dmux_pcm_swap_32},
    {64, MP4DMUX_PCM_BIG_ENDIAN, mp4dmux_pcm_swap_64},
};

}  // namespace

PcmConverter mp4dmux_select_pcm_converter(uint32_t bits_per_sample, ByteView config) {
  // Stands unless the config is exactly four bytes long: 16-bit samples are then swapped, while
  // 8-bit ones get null, as does any width or flag that matches no row.
  uint32_t flags = MP4DMUX_PCM_BIG_ENDIAN;
  if (config.size() == sizeof flags) flags = LoadBigEndian<uint32_t>(config.data());
  for (const auto& converter : kConverters) {
    if (converter.bits_per_sample == bits_per_sample && (flags & converter.flag) != 0) {
      return converter.convert;
    }
  }
  return nullptr;
}
