#pragma once

#include <cstdint>

#include "boxes/four_cc.h"

// What is known of one sample-entry format.
struct SampleFormat {
  enum class Kind : uint8_t { kOther, kVideo, kAudio };
  enum Trait : uint8_t {
    kLinearPcm = 1,
    kClassicSound = 2,
  };

  FourCC format = 0;
  Kind kind = Kind::kOther;  // Only video and audio formats have a codec code.
  FourCC codec = 0;          // Where an "esds" has the last word, see GetCodecCode.
  uint8_t traits = 0;
  uint8_t dv_profile = 0;  // The DV data rate in Mbit/s.
};

// Null for a format whose entries are not retained.
const SampleFormat* FindSampleFormat(FourCC format);

bool IsVideoFormat(FourCC format);
bool IsAudioFormat(FourCC format);

// The code of the codec in an entry of `format`; 0 if it is not known.
FourCC GetCodecCode(FourCC format, uint8_t object_type_indication);

inline bool IsDtsFormat(FourCC format) { return GetCodecCode(format, 0) == "dtsc"_4cc; }

// Integer or floating-point samples: "fl32", "fl64", "in24", "in32", "lpcm", "raw ", "sowt",
// "twos".
bool IsLinearPcmFormat(FourCC format);

// PCM that has no width in its name, companded PCM and ADPCM. The tables of such a track may count
// sound frames rather than samples, and so need not agree with each other.
bool IsClassicSoundFormat(FourCC format);

// Either of the two.
bool IsUncompressedAudioFormat(FourCC format);
