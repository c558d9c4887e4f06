#include "spl/mpeg4/decoder_config_descriptor.h"

namespace SPL_MPEG4 {

std::optional<size_t> MPEG4DescriptorDecoderConfig::Parse(ByteView data) {
  if (!HasTag(data, Tag::kDecoderConfig)) return std::nullopt;
  Reset();
  const ByteView body = GetBody(data);
  SPL::BitstreamReader bits(body);
  object_type_indication = bits.ReadBits(8);
  stream_type = bits.ReadBits(6);
  up_stream = bits.ReadFlag();
  bits.SkipBits(1);  // reserved
  buffer_size_db = bits.ReadBits(24);
  max_bitrate = bits.ReadBits(32);
  avg_bitrate = bits.ReadBits(32);
  decoder_specific_info.Parse(EndFields(body, bits), object_type_indication, stream_type);
  return GetStatedSize(data);
}

bool MPEG4DescriptorDecoderConfig::Write(SPL::BitstreamWriter& writer) const {
  return WriteTagged(writer, Tag::kDecoderConfig, [&] {
    writer.PutByte(object_type_indication);
    writer.PutBits(stream_type, 6);
    writer.PutBits(up_stream, 1);
    writer.PutBits(1, 1);  // reserved
    writer.PutBits(buffer_size_db, 24);
    writer.PutBits(max_bitrate, 32);
    writer.PutBits(avg_bitrate, 32);
    if (decoder_specific_info.IsValid()) decoder_specific_info.Write(writer);
  });
}

}  // namespace SPL_MPEG4
