#include "boxes/entries/ac3_configuration.h"

#include <bit>

#include "io/bit_stream_reader.h"
#include "spl/ac3/frame_header.h"

namespace {

// The chan_loc bits of Lc/Rc, Lrs/Rrs, Lsd/Rsd, Lw/Rw and Lvh/Rvh.
constexpr uint32_t kChannelPairs = 0x073;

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

uint32_t AC3Substream::GetSamplingRate() const { return SPL_AC3::kSampleRates[fscod]; }

uint32_t AC3Substream::GetChannelCount() const {
  return SPL_AC3::kChannelCounts[acmod] + lfeon + std::popcount(chan_loc) +
         std::popcount(chan_loc & kChannelPairs);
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
