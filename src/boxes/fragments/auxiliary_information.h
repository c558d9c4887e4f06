#pragma once

#include <optional>
#include <vector>

#include "boxes/field_atom.h"

// The base of "saiz" and "saio", which may say what type of information they are about.
class SampleAuxInfoAtom : public CMP4FullAtom {
 public:
  FourCC GetAuxInfoType() const { return aux_info_type_; }
  uint32_t GetAuxInfoTypeParameter() const { return aux_info_type_parameter_; }
  void SetAuxInfoType(FourCC type, uint32_t parameter);
  void SetAuxInfoType(FourCC type) { SetAuxInfoType(type, aux_info_type_parameter_); }
  void SetAuxInfoTypeParameter(uint32_t parameter) { SetAuxInfoType(aux_info_type_, parameter); }

 protected:
  explicit SampleAuxInfoAtom(FourCC type) : CMP4FullAtom(type) {}

  void TypeFields(BoxIo& io);
  void ClearAuxInfoType();

 private:
  static constexpr uint32_t kAuxInfoTypePresent = 0x1;

  FourCC aux_info_type_ = 0;
  uint32_t aux_info_type_parameter_ = 0;
};

// "saiz" (ISO/IEC 14496-12, 8.7.8): the size of each sample's auxiliary information.
class CSampleAuxInfoSizesAtom final : public SampleAuxInfoAtom {
 public:
  CSampleAuxInfoSizesAtom() : SampleAuxInfoAtom("saiz"_4cc) {}

  uint8_t GetDefaultSampleInfoSize() const { return default_size_; }
  void SetDefaultSampleInfoSize(uint8_t size);
  uint32_t GetSampleCount() const { return sample_count_; }
  std::optional<uint8_t> GetSampleInfoSize(uint32_t index) const;
  void AddSampleInfoSize(uint8_t size);

 private:
  void Fields(BoxIo& io) override;

  uint8_t default_size_ = 0;
  uint32_t sample_count_ = 0;
  Bytes sizes_;  // One for each sample, unless there is a default.
};

// "saio" (ISO/IEC 14496-12, 8.7.9): where the samples' auxiliary information lies.
class CSampleAuxiliaryInformationOffsetsAtom final : public SampleAuxInfoAtom {
 public:
  CSampleAuxiliaryInformationOffsetsAtom() : SampleAuxInfoAtom("saio"_4cc) {}

  size_t GetEntryCount() const { return offsets_.size(); }
  std::optional<uint64_t> GetOffset(size_t index) const;
  Status SetOffset(size_t index, uint64_t offset);
  void AddOffset(uint64_t offset);
  void Clear();

 private:
  void Fields(BoxIo& io) override;
  void WidenFor(uint64_t offset);

  std::vector<uint64_t> offsets_;
};
