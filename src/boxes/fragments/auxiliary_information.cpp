/*
 * Keeps the tables of "saiz" and "saio" and moves them in and out of a box. Both put an optional
 * type and parameter first, present if a flag says so, and then their own table. While the default
 * size is 0, the size table has one element for each sample; the offset table has its field width
 * set by the box version.
 */
#include "boxes/fragments/auxiliary_information.h"

#include <utility>

void SampleAuxInfoAtom::SetAuxInfoType(FourCC type, uint32_t parameter) {
  aux_info_type_ = type;
  aux_info_type_parameter_ = parameter;
  SetFlag(kAuxInfoTypePresent);
}

void SampleAuxInfoAtom::TypeFields(BoxIo& io) {
  if (HasFlag(kAuxInfoTypePresent)) io(aux_info_type_, aux_info_type_parameter_);
}

void SampleAuxInfoAtom::ClearAuxInfoType() {
  aux_info_type_ = 0;
  aux_info_type_parameter_ = 0;
  SetFlag(kAuxInfoTypePresent, false);
}

void CSampleAuxInfoSizesAtom::SetDefaultSampleInfoSize(uint8_t size) {
  // Without a default each sample needs its own size, so the old default fills the table before it
  // is overwritten: 5 samples of default 8 become five entries of 8.
  if (size == 0) sizes_.resize(sample_count_, default_size_);
  default_size_ = size;
}

std::optional<uint8_t> CSampleAuxInfoSizesAtom::GetSampleInfoSize(uint32_t index) const {
  if (index >= sample_count_) return std::nullopt;
  return default_size_ != 0 ? default_size_ : sizes_[index];
}

void CSampleAuxInfoSizesAtom::AddSampleInfoSize(uint8_t size) {
  // The table is brought to the old count, so that the new size lands at the new sample's index.
  sizes_.resize(sample_count_++, default_size_);
  sizes_.push_back(size);
}

void CSampleAuxInfoSizesAtom::Fields(BoxIo& io) {
  TypeFields(io);
  io(default_size_);
  // With a default, the count stands alone and no table follows.
  if (default_size_ != 0) return io(sample_count_);
  io.CountedTable<uint8_t>(sizes_);
  sample_count_ = static_cast<uint32_t>(sizes_.size());
}

std::optional<uint64_t> CSampleAuxiliaryInformationOffsetsAtom::GetOffset(size_t index) const {
  if (index >= offsets_.size()) return std::nullopt;
  return offsets_[index];
}

Status CSampleAuxiliaryInformationOffsetsAtom::SetOffset(size_t index, uint64_t offset) {
  if (index >= offsets_.size()) return Status::kNotFound;
  WidenFor(offset);
  offsets_[index] = offset;
  return Status::kOk;
}

void CSampleAuxiliaryInformationOffsetsAtom::AddOffset(uint64_t offset) {
  WidenFor(offset);
  offsets_.push_back(offset);
}

void CSampleAuxiliaryInformationOffsetsAtom::Clear() {
  ClearAuxInfoType();
  offsets_.clear();
}

void CSampleAuxiliaryInformationOffsetsAtom::Fields(BoxIo& io) {
  TypeFields(io);
  const size_t width = GetVersion() == 0 ? 4 : 8;
  io.CountedList(offsets_, width, [&](uint64_t& offset) { io.Unsigned(offset, width); });
}

// One offset above 0xFFFFFFFF makes all entries 8 bytes wide. The version is not lowered again,
// not even by Clear.
void CSampleAuxiliaryInformationOffsetsAtom::WidenFor(uint64_t offset) {
  if (!std::in_range<uint32_t>(offset)) SetVersion(1);
}
