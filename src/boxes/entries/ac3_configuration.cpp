/*
 * Converts between the packed bit fields of AC-3 and E-AC-3 configuration boxes and their values.
 * FillFromFrame packs a parsed frame header into a payload for writing. The two Decode methods
 * unpack a payload and share ReadSubstream, because the fields it reads differ between the boxes
 * only in the width of bsmod.
 */
#include "boxes/entries/ac3_configuration.h"

#include <bit>

#include "io/bit_stream_reader.h"
#include "spl/ac3/frame_header.h"
#include "spl/ac3/stream_descriptor.h"
#include "spl/bitstream_writer.h"

namespace {

// The chan_loc bits of Lc/Rc, Lrs/Rrs, Lsd/Rsd, Lw/Rw and Lvh/Rvh.
constexpr uint32_t kChannelPairs = 0x073;
// What a sample entry states, whatever the stream has (ETSI TS 102 366, F.3 and F.5).
constexpr uint32_t kStatedChannelCount = 2;

AC3Substream ReadSubstream(CBitStreamReader& bits, uint32_t bsmod_width) {
  AC3Substream substream;
  substream.fscod = bits.GetBits(2);
  substream.bsid = bits.GetBits(5);
  substream.bsmod = bits.GetBits(bsmod_width);
  substream.acmod = bits.GetBits(3);
  substream.lfeon = bits.GetBits(1);
  return substream;
}

}  // namespace

uint32_t AC3Substream::GetSamplingRate() const { return SPL_AC3::GetSampleRate(fscod, bsid); }

uint32_t AC3Substream::GetChannelCount() const {
  // A location in kChannelPairs means two channels, so both popcounts count it. A chan_loc of
  // 0x006 adds three channels: two bits set, and one of them, 0x002, is a pair.
  return SPL_AC3::kChannelCounts[acmod] + lfeon + std::popcount(chan_loc) +
         std::popcount(chan_loc & kChannelPairs);
}

Status CAC3SpecificBoxAtom::FillFromFrame(const SPL_AC3::AC3StreamDescriptor& frame) {
  const SPL_AC3::AC3Hdr& header = frame.GetHeader();
  if (!header.IsValid()) return Status::kMalformed;

  // E-AC-3 with dependent substreams takes 48 bits and fills all six bytes. Without them it takes
  // 40, and AC-3 takes 24, so each form ends on a whole byte.
  std::array<uint8_t, 6> payload{};
  SPL::BitstreamWriter bits(payload);
  if (header.IsEAC3()) {
    SetType("dec3"_4cc);
    bits.PutBits(header.bit_rate / 1000, 13);
    bits.PutBits(0, 3);  // num_ind_sub
  }
  bits.PutBits(header.fscod, 2);
  bits.PutBits(header.bsid, 5);
  bits.PutBits(header.bsmod, header.IsEAC3() ? 5 : 3);
  bits.PutBits(header.acmod, 3);
  bits.PutBits(header.lfeon, 1);
  if (header.IsEAC3()) {
    const uint32_t num_dep_sub = frame.CountDependentSubstreams();
    bits.PutBits(0, 3);
    bits.PutBits(num_dep_sub, 4);
    num_dep_sub > 0 ? bits.PutBits(frame.GetChanLoc(), 9) : bits.PutBits(0, 1);
  } else {
    // Two neighbouring values of frmsizecod share a bit rate: 28 and 29 both give 14.
    bits.PutBits(header.frmsizecod / 2, 5);  // bit_rate_code
    bits.PutBits(0, 5);
  }

  sampling_rate_ = header.sample_rate;
  channel_count_ = kStatedChannelCount;
  return SetPayload(ByteView(payload).first(bits.GetPosition()));
}

Status CAC3SpecificBoxAtom::Decode(ByteView payload) {
  CBitStreamReader bits(payload);
  stream_ = ReadSubstream(bits, 3);
  RETURN_IF_FAILED(bits.ReadBits(5, bit_rate_code_));
  sampling_rate_ = stream_.GetSamplingRate();
  channel_count_ = stream_.GetChannelCount();
  return Status::kOk;
}

Status CEC3SpecificBoxAtom::Decode(ByteView payload) {
  CBitStreamReader bits(payload);
  data_rate_ = bits.GetBits(13);
  const uint32_t num_ind_sub = bits.GetBits(3);
  substreams_.clear();
  // The field holds one less than the number of substreams, so 0 still reads one, and front()
  // below has an element to return.
  while (substreams_.size() <= num_ind_sub) {
    AC3Substream substream = ReadSubstream(bits, 5);
    bits.GetBits(3);  // reserved
    substream.num_dep_sub = bits.GetBits(4);
    if (substream.num_dep_sub > 0) {
      substream.chan_loc = bits.GetBits(9);
    } else {
      bits.GetBits(1);  // reserved
    }
    RETURN_IF_FAILED(bits.GetStatus());
    substreams_.push_back(substream);
  }
  sampling_rate_ = substreams_.front().GetSamplingRate();
  channel_count_ = substreams_.front().GetChannelCount();
  return Status::kOk;
}
