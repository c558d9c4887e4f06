#pragma once

#include <cstdint>
#include <optional>

#include "spl/mpeg4/decoder_config_descriptor.h"
#include "spl/mpeg4/sl_config_descriptor.h"

namespace SPL_MPEG4 {

// Describes one elementary stream (ISO/IEC 14496-1, 7.2.6.5). A URL is neither read nor written.
class MPEG4DescriptorES : public Descriptor, public MPEG4DescriptorParser {
 public:
  void Reset() { *this = {}; }
  std::optional<size_t> Parse(ByteView data);
  bool Write(SPL::BitstreamWriter& writer) const;

  void SetSLConfig(const MPEG4DescriptorSLConfig& config) { sl_config = config; }
  void SetDecoderConfig(const MPEG4DescriptorDecoderConfig& config) { decoder_config = config; }
  void OnSLConfig(const MPEG4DescriptorSLConfig& config) override { SetSLConfig(config); }
  void OnDecoderConfig(const MPEG4DescriptorDecoderConfig& config) override {
    SetDecoderConfig(config);
  }

  uint16_t es_id = 0;
  bool stream_dependence_flag = false;
  bool url_flag = false;
  bool ocr_stream_flag = false;
  uint8_t stream_priority = 0;
  uint16_t depends_on_es_id = 0;
  uint16_t ocr_es_id = 0;
  MPEG4DescriptorDecoderConfig decoder_config;
  MPEG4DescriptorSLConfig sl_config;
};

}  // namespace SPL_MPEG4
