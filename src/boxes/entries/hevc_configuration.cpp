#include "boxes/entries/hevc_configuration.h"

Status CHEVCConfigurationAtom::ParseRecord(BoxReader& record) {
  HEVCRecordUnits units;
  RETURN_IF_FAILED(record_.Parse(record, units));
  decoder_specific_info_ = units.ConvertParameterSets();
  configuration_.profile = record_.general_profile_idc;
  configuration_.level = record_.general_level_idc;
  configuration_.length_size_minus_one = record_.length_size_minus_one;
  return Status::kOk;
}

Status CHEVCConfigurationAtom::BuildFromStream(FourCC /*codec*/, ByteView /*data*/) {
  return Status::kNotSupported;
}
