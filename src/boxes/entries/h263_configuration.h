#pragma once

#include "boxes/entries/raw_configuration.h"

// "d263" (3GPP TS 26.244, 6.8): the configuration of an H.263 decoder. Reading leaves the payload
// undecoded, so that all values are 0 in a box that was read.
class CH263SpecificBoxAtom final : public CRawConfigurationAtom {
 public:
  CH263SpecificBoxAtom() : CRawConfigurationAtom("d263"_4cc) {}

  // `data` becomes the payload. It holds four bytes, a format code, two more bytes, and the 16-bit
  // height and width, which count only for the code of a custom size.
  Status SetDecoderSpecificInfo(ByteView data);

  uint32_t GetRate() const { return rate_; }
  void SetRate(uint32_t rate) { rate_ = rate; }
  uint8_t GetFormatCode() const { return format_code_; }
  void SetFormatCode(uint8_t code) { format_code_ = code; }
  uint16_t GetWidth() const { return width_; }
  uint16_t GetHeight() const { return height_; }

 private:
  uint32_t rate_ = 0;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
  uint8_t format_code_ = 0;
};
