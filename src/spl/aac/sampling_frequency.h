#pragma once

#include <array>
#include <cstdint>

#include "spl/bitstream_reader.h"

namespace SPL_AAC {

// In Hz, by samplingFrequencyIndex (ISO/IEC 14496-3, 1.6.3.4).
inline constexpr std::array<uint32_t, 13> kSamplingFrequencies = {
    96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};

// The index that is followed by the frequency itself, in 24 bits.
inline constexpr uint8_t kExplicitFrequencyIndex = 15;

// 0 for an index that stands for no frequency.
constexpr uint32_t SamplingFrequency(uint32_t index) {
  return index < kSamplingFrequencies.size() ? kSamplingFrequencies[index] : 0;
}

// The frequency of the index that has just been read from `bits`.
inline uint32_t ReadSamplingFrequency(SPL::BitstreamReader& bits, uint32_t index) {
  return index == kExplicitFrequencyIndex ? bits.ReadBits(24) : SamplingFrequency(index);
}

}  // namespace SPL_AAC
