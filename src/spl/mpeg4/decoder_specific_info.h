#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "spl/mpeg4/descriptor.h"

namespace SPL_MPEG4 {

// The configuration of a stream's decoder (ISO/IEC 14496-1, 7.2.6.7).
class MPEG4DescriptorDecoderSpecificInfo : public Descriptor {
 public:
  // A configuration is written from its bytes, and from its fields only if it has no bytes.
  struct BaseConfig {
    Bytes bytes;
  };

  // The first fields of an AudioSpecificConfig (ISO/IEC 14496-3, 1.6.2.1).
  struct MPEG4ConfigAudioSpecific : BaseConfig {
    uint8_t audio_object_type = 0;
    uint8_t sampling_frequency_index = 0;
    uint32_t sample_rate = 0;
    uint8_t channel_configuration = 0;
  };

  // An AVCDecoderConfigurationRecord (ISO/IEC 14496-15), as far as it is well formed.
  struct MPEG4ConfigAVCSpecific : BaseConfig {
    uint8_t configuration_version = 0;
    uint8_t avc_profile_indication = 0;
    uint8_t profile_compatibility = 0;
    uint8_t avc_level_indication = 0;
    uint8_t length_size_minus_one = 0;
    std::vector<Bytes> sequence_parameter_sets;
    std::vector<Bytes> picture_parameter_sets;
  };

  void Reset() { SetValid(false); }
  std::optional<size_t> Parse(ByteView data, uint8_t object_type_indication, uint8_t stream_type);
  bool Write(SPL::BitstreamWriter& writer) const;

  std::optional<MPEG4ConfigAudioSpecific> audio;
  std::optional<MPEG4ConfigAVCSpecific> avc;
  std::optional<BaseConfig> raw;
};

}  // namespace SPL_MPEG4
