#include "spl/mpeg4/es_descriptor.h"

namespace SPL_MPEG4 {

std::optional<size_t> MPEG4DescriptorES::Parse(ByteView data) {
  if (!HasTag(data, Tag::kEs)) return std::nullopt;
  Reset();
  const ByteView body = GetBody(data);
  SPL::BitstreamReader bits(body);
  es_id = bits.ReadBits(16);
  stream_dependence_flag = bits.ReadFlag();
  url_flag = bits.ReadFlag();
  ocr_stream_flag = bits.ReadFlag();
  stream_priority = bits.ReadBits(5);
  if (stream_dependence_flag) depends_on_es_id = bits.ReadBits(16);
  if (ocr_stream_flag) ocr_es_id = bits.ReadBits(16);
  ParseDescriptors(EndFields(body, bits));
  return GetStatedSize(data);
}

bool MPEG4DescriptorES::Write(SPL::BitstreamWriter& writer) const {
  return WriteTagged(writer, Tag::kEs, [&] {
    writer.PutU16(es_id);
    writer.PutBits(stream_dependence_flag, 1);
    writer.PutBits(url_flag, 1);
    writer.PutBits(ocr_stream_flag, 1);
    writer.PutBits(stream_priority, 5);
    if (stream_dependence_flag) writer.PutU16(depends_on_es_id);
    if (ocr_stream_flag) writer.PutU16(ocr_es_id);
    if (decoder_config.IsValid()) decoder_config.Write(writer);
    if (sl_config.IsValid()) sl_config.Write(writer);
  });
}

}  // namespace SPL_MPEG4
