#pragma once

#include <cstdint>
#include <optional>

#include "spl/mpeg4/decoder_specific_info.h"
#include "spl/mpeg4/descriptor_parser.h"

namespace SPL_MPEG4 {

// The kind of a stream and what its decoder needs (ISO/IEC 14496-1, 7.2.6.6).
class MPEG4DescriptorDecoderConfig : public Descriptor, public MPEG4DescriptorParser {
 public:
  void Reset() { *this = {}; }
  std::optional<size_t> Parse(ByteView data);
  bool Write(SPL::BitstreamWriter& writer) const;

  uint8_t object_type_indication = 0;
  uint8_t stream_type = 0;
  bool up_stream = false;
  uint32_t buffer_size_db = 0;
  uint32_t max_bitrate = 0;
  uint32_t avg_bitrate = 0;
  MPEG4DescriptorDecoderSpecificInfo decoder_specific_info;
};

}  // namespace SPL_MPEG4
