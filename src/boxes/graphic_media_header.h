#pragma once

#include <array>
#include <string>

#include "boxes/container_atom.h"

// Red, green and blue.
using QuickTimeColor = std::array<uint16_t, 3>;

// "gmin" (QuickTime): how media that is neither video nor sound is drawn and balanced.
class CGraphicMediaInfoHeader final : public CMP4FullAtom {
 public:
  CGraphicMediaInfoHeader() : CMP4FullAtom("gmin"_4cc) {}

  uint16_t GetGraphicsMode() const { return graphics_mode_; }
  const QuickTimeColor& GetOpColor() const { return opcolor_; }
  uint16_t GetBalance() const { return balance_; }

 private:
  static constexpr uint16_t kDitherCopy = 0x40;

  void Fields(BoxIo& io) override {
    io(graphics_mode_, opcolor_, balance_);
    io.Reserved(2);
  }

  uint16_t graphics_mode_ = kDitherCopy;
  QuickTimeColor opcolor_ = {0x8000, 0x8000, 0x8000};
  uint16_t balance_ = 0;
};

// "tcmi" (QuickTime): how the text of a timecode is shown.
class CTimecodeMediaInformationAtom final : public CMP4FullAtom {
 public:
  CTimecodeMediaInformationAtom() : CMP4FullAtom("tcmi"_4cc) {}

  uint16_t GetTextFont() const { return text_font_; }
  uint16_t GetTextFace() const { return text_face_; }
  uint16_t GetTextSize() const { return text_size_; }
  const QuickTimeColor& GetTextColor() const { return text_color_; }
  const QuickTimeColor& GetBackgroundColor() const { return background_color_; }
  const std::string& GetFontName() const { return font_name_; }

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;

  uint16_t text_font_ = 12;
  uint16_t text_face_ = 0;
  uint16_t text_size_ = 12;
  QuickTimeColor text_color_{};
  QuickTimeColor background_color_ = {0xFFFF, 0, 0};
  std::string font_name_ = "Lucida Grande";  // Of at most 255 characters.
};

// The "tmcd" inside "gmhd" (QuickTime): holds one "tcmi".
class CTimecodeSampleDescription final : public CMP4FieldAtom {
 public:
  CTimecodeSampleDescription() : CMP4FieldAtom("tmcd"_4cc) {}

  const CTimecodeMediaInformationAtom& GetMediaInformation() const { return information_; }

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override { out.Child(information_); }

  CTimecodeMediaInformationAtom information_;
};

// "gmhd" (QuickTime): the media information header of timecode and other generic media.
class CGraphicMediaHeader final : public CMP4ContainerAtom {
 public:
  CGraphicMediaHeader() : CMP4ContainerAtom("gmhd"_4cc) {}

  Status CreateChild(FourCC type) override;
};
