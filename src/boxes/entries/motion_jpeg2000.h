#pragma once

#include "boxes/container_atom.h"

// "jP  " (ISO/IEC 15444-1, I.5.1): the first box of a Motion JPEG 2000 file.
class CMJ2SignatureAtom final : public CMP4FieldAtom {
 public:
  CMJ2SignatureAtom() : CMP4FieldAtom("jP  "_4cc) {}

 private:
  static constexpr uint32_t kSignature = 0x0D0A870A;

  void WriteFields(BoxWriter& out) override { out(kSignature); }
};

// "ihdr" (ISO/IEC 15444-1, I.5.3.1): the size and the components of the pictures.
class CMJ2ImageHeaderAtom final : public CMP4FieldAtom {
 public:
  CMJ2ImageHeaderAtom() : CMP4FieldAtom("ihdr"_4cc) {}

  uint32_t GetWidth() const { return width_; }
  uint32_t GetHeight() const { return height_; }
  void SetDimensions(uint32_t width, uint32_t height) {
    width_ = width;
    height_ = height;
  }

 private:
  void Fields(BoxIo& io) override { io(height_, width_, nc_, bpc_, c_, unk_c_, ipr_); }

  uint32_t height_ = 0;
  uint32_t width_ = 0;
  uint16_t nc_ = 3;  // The number of components.
  uint8_t bpc_ = 7;  // Bits per component, minus one.
  uint8_t c_ = 7;    // The compression type, of which there is only this one.
  uint8_t unk_c_ = 0;
  uint8_t ipr_ = 0;
};

// "colr" (ISO/IEC 15444-1, I.5.3.3): the colourspace. Of a profile, only the first byte is kept.
class CMJ2ColourSpecificationAtom final : public CMP4FieldAtom {
 public:
  CMJ2ColourSpecificationAtom() : CMP4FieldAtom("colr"_4cc) {}

 private:
  static constexpr uint8_t kEnumeratedMethod = 1;
  static constexpr uint32_t kSycc = 18;

  void Fields(BoxIo& io) override {
    io(meth_, prec_, approx_);
    meth_ == kEnumeratedMethod ? io(enum_cs_) : io(first_profile_byte_);
  }

  uint8_t meth_ = kEnumeratedMethod;
  uint8_t prec_ = 0;
  uint8_t approx_ = 0;
  uint32_t enum_cs_ = kSycc;
  uint8_t first_profile_byte_ = 0;
};

// "jp2h" (ISO/IEC 15444-1, I.5.3): the configuration in a Motion JPEG 2000 sample entry. Reading
// takes the "ihdr" at its start and passes over the rest.
class CMJ2SpecificBoxAtom final : public CMP4ContainerAtom {
 public:
  CMJ2SpecificBoxAtom() : CMP4ContainerAtom("jp2h"_4cc) {}

  Status CreateChild(FourCC type) override;

  CMJ2ImageHeaderAtom* GetImageHeader() const { return image_header_; }
  CMJ2ColourSpecificationAtom* GetColourSpecification() const { return colour_; }
  uint32_t GetRate() const { return rate_; }  // Frames in 1000 seconds; 0 in a box that was read.
  void SetRate(uint32_t rate) { rate_ = rate; }

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;

  CMJ2ImageHeaderAtom* image_header_ = nullptr;
  CMJ2ColourSpecificationAtom* colour_ = nullptr;
  uint32_t rate_ = 0;
};
