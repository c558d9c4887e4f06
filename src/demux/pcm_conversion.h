#pragma once

#include <cstdint>
#include <span>

#include "spl/bytes.h"

// Makes PCM little-endian, or unsigned if it has 8 bits. Bytes behind the last whole sample stay.
using PcmConverter = void (*)(std::span<uint8_t> samples);

// `config` is the stream's decoder configuration; without its word of format flags, samples count
// as big-endian. Null if the samples need no conversion, or have a size for which there is none.
PcmConverter mp4dmux_select_pcm_converter(uint32_t bits_per_sample, ByteView config);
