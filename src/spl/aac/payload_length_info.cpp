/*
 * Reads the payload lengths of one subframe and adds them up. ParseBits walks either all streams
 * or a list of chunks, and ParseSlot reads what the stream's frame length type calls for. The sum
 * in payload_bytes starts at 0 and stays unknown from the first slot whose size cannot be told
 * here.
 */
#include "spl/aac/payload_length_info.h"

namespace SPL_AAC {
namespace {

constexpr uint32_t kFixedLengthBias = 20;  // A fixed frame has frameLength + 20 bytes.

uint64_t ReadMuxSlotLengthBytes(SPL::BitstreamReader& bits) {
  uint64_t length = 0;
  // A part of 255 says that another follows: 255, 255, 10 make 520, and 255, 0 make 255. The
  // starting 255 only lets the loop begin and is not added.
  for (uint32_t part = 255; part == 255; length += part) part = bits.ReadBits(8);
  return length;
}

bool HasCodedLength(FrameLengthType type) {
  return type == FrameLengthType::kCelpOneOfTwo || type == FrameLengthType::kErCelpOneOfFour ||
         type == FrameLengthType::kHvxcOneOfFour;
}

}  // namespace

bool AACPayloadLengthInfo::Parse(ByteView data, const AACLATMStreamMuxConfig& config) {
  SPL::BitstreamReader bits(data);
  return ParseBits(bits, config);
}

bool AACPayloadLengthInfo::ParseBits(SPL::BitstreamReader& bits,
                                     const AACLATMStreamMuxConfig& config) {
  Reset();
  slots.clear();
  payload_bytes = 0;
  if (config.all_streams_same_time_framing) {
    for (size_t index = 0; index < config.streams.size(); ++index) ParseSlot(bits, config, index);
    return Parsed(bits);
  }
  const uint32_t num_chunk = bits.ReadBits(4);
  for (uint32_t chunk = 0; chunk <= num_chunk; ++chunk) {
    const uint32_t index = bits.ReadBits(4);
    // Four bits can name a stream that the configuration does not have.
    if (index >= config.streams.size()) return Rejected(bits);
    ParseSlot(bits, config, index);
  }
  return Parsed(bits);
}

void AACPayloadLengthInfo::ParseSlot(SPL::BitstreamReader& bits,
                                     const AACLATMStreamMuxConfig& config, size_t index) {
  const AACLATMStreamMuxConfig::Stream& stream = config.streams[index];
  Slot slot = {static_cast<uint8_t>(index), stream.program, stream.layer};
  if (stream.frame_length_type == FrameLengthType::kVariable) {
    slot.mux_slot_length_bytes = ReadMuxSlotLengthBytes(bits);
    slot.au_end_flag = !config.all_streams_same_time_framing && bits.ReadFlag();
    if (payload_bytes) *payload_bytes += slot.mux_slot_length_bytes;
  } else if (stream.frame_length_type == FrameLengthType::kFixed) {
    // Only the sum takes in the size of a fixed frame; the slot's own length stays 0.
    if (payload_bytes) *payload_bytes += stream.frame_length + kFixedLengthBias;
  } else {
    if (HasCodedLength(stream.frame_length_type)) slot.mux_slot_length_coded = bits.ReadBits(2);
    payload_bytes.reset();
  }
  slots.push_back(slot);
}

}  // namespace SPL_AAC
