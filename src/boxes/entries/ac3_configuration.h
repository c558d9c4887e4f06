#pragma once

#include <vector>

#include "boxes/entries/raw_configuration.h"

namespace SPL_AC3 {
class AC3StreamDescriptor;
}

// What a "dac3" says of its stream, and a "dec3" of each independent substream.
struct AC3Substream {
  uint8_t fscod = 0;
  uint8_t bsid = 0;
  uint8_t bsmod = 0;  // In a "dec3", with asvc and a reserved bit above it.
  uint8_t acmod = 0;
  uint8_t lfeon = 0;
  uint8_t num_dep_sub = 0;
  uint16_t chan_loc = 0;

  uint32_t GetSamplingRate() const;
  uint32_t GetChannelCount() const;
};

// "dac3" (ETSI TS 102 366, F.4): the configuration of an AC-3 decoder.
class CAC3SpecificBoxAtom final : public CRawConfigurationAtom {
 public:
  CAC3SpecificBoxAtom() : CRawConfigurationAtom("dac3"_4cc) {}

  // Prepares the box for writing. An E-AC-3 frame turns it into a "dec3".
  Status FillFromFrame(const SPL_AC3::AC3StreamDescriptor& frame);

  const AC3Substream& GetStream() const { return stream_; }
  uint8_t GetBitRateCode() const { return bit_rate_code_; }
  uint32_t GetSamplingRate() const { return sampling_rate_; }
  uint32_t GetChannelCount() const { return channel_count_; }

 private:
  Status Decode(ByteView payload) override;

  AC3Substream stream_;
  uint8_t bit_rate_code_ = 0;
  uint32_t sampling_rate_ = 0;
  uint32_t channel_count_ = 0;
};

// "dec3" (ETSI TS 102 366, F.6): the configuration of an E-AC-3 decoder.
class CEC3SpecificBoxAtom final : public CRawConfigurationAtom {
 public:
  CEC3SpecificBoxAtom() : CRawConfigurationAtom("dec3"_4cc) {}

  uint32_t GetDataRate() const { return data_rate_; }  // In kbit/s.
  const std::vector<AC3Substream>& GetSubstreams() const { return substreams_; }
  // Both are those of the first independent substream, with all that depend on it.
  uint32_t GetSamplingRate() const { return sampling_rate_; }
  uint32_t GetChannelCount() const { return channel_count_; }

 private:
  Status Decode(ByteView payload) override;

  uint32_t data_rate_ = 0;
  std::vector<AC3Substream> substreams_;
  uint32_t sampling_rate_ = 0;
  uint32_t channel_count_ = 0;
};
