/*
 * Gets a DTS stream description from a core frame or a box payload, and writes it out as a
 * payload. ForEachField alone holds the order and widths of the fields; Decode and WritePayload
 * both go through it, so a change there alters reading and writing together.
 */
#include "boxes/entries/dts_configuration.h"

#include "io/bit_stream_reader.h"
#include "spl/bitstream_writer.h"
#include "spl/dts/core_parser.h"

namespace {

// The fields add up to 152 bits, or 19 bytes; the twentieth stays zero.
constexpr size_t kPayloadLength = 20;

// Calls `field(value, width in bits)` for each field of the payload, whose last byte is not used.
template <class Fields, class Field>
void ForEachField(Fields& fields, Field field) {
  field(fields.dts_sampling_frequency, 32);
  field(fields.max_bitrate, 32);
  field(fields.avg_bitrate, 32);
  field(fields.pcm_sample_depth, 8);
  field(fields.frame_duration, 2);
  field(fields.stream_construction, 5);
  field(fields.core_lfe_present, 1);
  field(fields.core_layout, 6);
  field(fields.core_size, 14);
  field(fields.stereo_downmix, 1);
  field(fields.representation_type, 3);
  field(fields.channel_layout, 16);
}

}  // namespace

Status CDTSSpecificBoxAtom::FillFromFrame(ByteView frame) {
  if (frame.empty()) return Status::kMissing;
  // Clears what an earlier frame or payload left, so that no old field survives into the new
  // description.
  description_ = {};
  SPL_DTS::DTSCoreParser parser;
  return parser.PushFrame(frame) && parser.Describe(description_) ? Status::kOk
                                                                  : Status::kMalformed;
}

Status CDTSSpecificBoxAtom::Decode(ByteView payload) {
  CBitStreamReader bits(payload);
  ForEachField(description_.fields,
               [&bits](auto& value, uint8_t width) { value = bits.GetBits(width); });
  return bits.GetStatus();
}

void CDTSSpecificBoxAtom::WritePayload(BoxWriter& out) const {
  std::array<uint8_t, kPayloadLength> payload{};
  SPL::BitstreamWriter bits(payload);
  ForEachField(description_.fields,
               [&bits](uint32_t value, uint8_t width) { bits.PutBits(value, width); });
  out.Raw(payload);
}
