#pragma once

#include "boxes/field_atom.h"
#include "spl/video_syntax.h"

// What an AVC or HEVC decoder configuration record and its sequence parameter set tell of a stream.
struct VideoConfiguration {
  uint8_t profile = 0;
  uint8_t level = 0;
  uint8_t length_size_minus_one = 0;
  SPL::Rectangle display_rectangle = {};
  uint8_t aspect_ratio_idc = 0;
  uint16_t sar_width = 1;
  uint16_t sar_height = 1;
  uint32_t rate = 0;  // A time scale that suits the frame rate; 0 if none is known.
};

// A box that holds a decoder configuration record of ISO/IEC 14496-15. The record is written as it
// was read or built.
class CVideoConfigurationAtom : public CMP4FieldAtom {
 public:
  // Builds the record from the parameter sets in `data`, the beginning of a stream of `codec`.
  virtual Status BuildFromStream(FourCC codec, ByteView data) = 0;

  const VideoConfiguration& GetConfiguration() const { return configuration_; }
  uint32_t GetRate() const { return configuration_.rate; }
  // The parameter sets as a decoder is handed them; of a box that was built, the record.
  ByteView GetDecoderSpecificInfo() const { return decoder_specific_info_; }

 protected:
  explicit CVideoConfigurationAtom(FourCC type) : CMP4FieldAtom(type) {}

  void SetPicture(const SPL::Rectangle& display_rectangle, const SPL::PictureUsability& vui);
  void SetBuiltRecord(Bytes record);

  Bytes record_bytes_;
  Bytes decoder_specific_info_;
  VideoConfiguration configuration_;

 private:
  virtual Status ParseRecord(BoxReader& record) = 0;

  void ReadFields(BoxReader& in) final;
  void WriteFields(BoxWriter& out) final { out.Raw(record_bytes_); }
};
