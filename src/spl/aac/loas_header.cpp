/*
 * Parses the start of an AudioSyncStream frame: sync word, length, optional stream configuration
 * and the payload lengths of its subframes. A frame may refer to the configuration of an earlier
 * one, so one object has to parse the frames of a stream in order. With no valid configuration at
 * hand, the frame is rejected.
 */
#include "spl/aac/loas_header.h"

namespace SPL_AAC {
namespace {

constexpr uint16_t kSyncWord = 0x2B7;
constexpr size_t kMinFrameSize = 16;
constexpr uint16_t kMinMuxLength = 2;

bool DescribesStream(const LOASAudioSyncStreamHdr& header) {
  return header.IsValid() && header.stream_mux_config.IsValid();
}

}  // namespace

bool LOASAudioSyncStreamHdr::IsSync(ByteView bytes) {
  // The word fills the top 11 of 16 bits: 0x56E0 >> 5 is 0x2B7.
  return bytes.size() >= 2 && LoadBigEndian<uint16_t>(bytes.data()) >> 5 == kSyncWord;
}

bool LOASAudioSyncStreamHdr::Parse(ByteView data) {
  sub_frames.clear();
  if (data.size() < kMinFrameSize) return Truncated();
  if (!IsSync(data)) return Rejected();
  SPL::BitstreamReader bits(data);
  bits.SkipBits(11);  // syncword
  audio_mux_length_bytes = bits.ReadBits(13);
  if (audio_mux_length_bytes < kMinMuxLength) return Rejected();
  const bool use_same_stream_mux = bits.ReadFlag();
  if (!use_same_stream_mux) stream_mux_config.ParseBits(bits);
  return stream_mux_config.IsValid() && ParseSubFrames(bits) ? Parsed() : Rejected(bits);
}

bool LOASAudioSyncStreamHdr::Differs(const LOASAudioSyncStreamHdr& other) const {
  // Also guards front(): a valid configuration holds at least one stream.
  if (!DescribesStream(*this) || !DescribesStream(other)) return true;
  const AACAudioSpecificConfig& ours = stream_mux_config.streams.front().config;
  const AACAudioSpecificConfig& theirs = other.stream_mux_config.streams.front().config;
  return ours.sample_rate != theirs.sample_rate || ours.channels != theirs.channels;
}

bool LOASAudioSyncStreamHdr::ParseSubFrames(SPL::BitstreamReader& bits) {
  for (uint32_t index = 0; index <= stream_mux_config.num_sub_frames; ++index) {
    if (index > 0) {
      // The next subframe starts behind this payload, so an unknown length is accepted only in the
      // last subframe. For 100 bytes, 800 bits are skipped.
      const std::optional<uint64_t> previous_payload = sub_frames.back().payload_bytes;
      if (!previous_payload) return false;
      bits.SkipBits(8 * *previous_payload);
    }
    if (!sub_frames.emplace_back().ParseBits(bits, stream_mux_config)) return false;
  }
  return true;
}

}  // namespace SPL_AAC
