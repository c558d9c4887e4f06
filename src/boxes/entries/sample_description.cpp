#include "boxes/entries/sample_description.h"

#include "boxes/entries/ac3_configuration.h"
#include "boxes/entries/amr_configuration.h"
#include "boxes/entries/avc_configuration.h"
#include "boxes/entries/dts_configuration.h"
#include "boxes/entries/es_descriptor.h"
#include "boxes/entries/h263_configuration.h"
#include "boxes/entries/hevc_configuration.h"
#include "boxes/entries/motion_jpeg2000.h"
#include "spl/saturate.h"

namespace {

constexpr uint32_t kAmrAverageBitrate = 8000;

}  // namespace

ByteView CMP4SampleDescriptionAtom::GetDecoderSpecificInfo(uint32_t index) const {
  if (index == 0 || index > configurations_.size()) return {};
  const CMP4BaseAtom& box = *configurations_[index - 1];
  switch (box.GetType()) {
    case "avcC"_4cc:
    case "hvcC"_4cc:
      return static_cast<const CVideoConfigurationAtom&>(box).GetDecoderSpecificInfo();
    case "damr"_4cc:
    case "ddts"_4cc:
    case "jp2h"_4cc: {
      const auto* hevc = GetLatest<CHEVCConfigurationAtom>();
      return hevc ? hevc->GetDecoderSpecificInfo() : ByteView();
    }
    default:
      return GetConfigurationRecord(index);
  }
}

ByteView CMP4SampleDescriptionAtom::GetConfigurationRecord(uint32_t index) const {
  if (index == 0 || index > configurations_.size()) return {};
  const CMP4BaseAtom& box = *configurations_[index - 1];
  switch (box.GetType()) {
    case "avcC"_4cc:
      return static_cast<const CH264SpecificBoxAtom&>(box).GetConfigurationRecord();
    case "esds"_4cc:
      return static_cast<const CMP4ESDAtom&>(box).GetDecoderSpecificInfo();
    case "d263"_4cc:
    case "dac3"_4cc:
    case "dec3"_4cc:
      return static_cast<const CRawConfigurationAtom&>(box).GetDecoderSpecificInfo();
    default:
      return {};
  }
}

uint32_t CMP4SampleDescriptionAtom::GetAverageBitrate() const {
  if (const auto* esds = GetLatest<CMP4ESDAtom>()) return esds->GetAvgBitrate();
  return GetLatest<CAMRSpecificBoxAtom>() ? kAmrAverageBitrate : 0;
}

uint32_t CMP4SampleDescriptionAtom::GetRate() const {
  if (const auto* hevc = GetLatest<CHEVCConfigurationAtom>()) return hevc->GetRate();
  if (const auto* avc = GetLatest<CH264SpecificBoxAtom>()) return avc->GetRate();
  if (const auto* esds = GetLatest<CMP4ESDAtom>()) {
    if (esds->GetRate() != 0 || entries_.empty()) return esds->GetRate();
    return Saturate<uint32_t>(entries_.front().rate);
  }
  if (const auto* amr = GetLatest<CAMRSpecificBoxAtom>()) return amr->GetRate();
  if (const auto* jpeg2000 = GetLatest<CMJ2SpecificBoxAtom>()) return jpeg2000->GetRate();
  if (const auto* h263 = GetLatest<CH263SpecificBoxAtom>()) return h263->GetRate();
  if (const auto* ac3 = GetLatest<CAC3SpecificBoxAtom>()) return ac3->GetSamplingRate();
  if (const auto* dts = GetLatest<CDTSSpecificBoxAtom>()) return dts->GetSamplingRate();
  return 0;
}

FourCC CMP4SampleDescriptionAtom::GetProtectedEntryType(FourCC handler) {
  if (handler == "vide"_4cc) return "encv"_4cc;
  return handler == "soun"_4cc ? "enca"_4cc : 0;
}

void CMP4SampleDescriptionAtom::Reset(EntryKind kind) {
  ClearEntries();
  media_kind_ = kind.handler;
  entry_type_ = kind.entry_type;
  latest_ = {};
  configurations_.clear();
  unlisted_configuration_.reset();
}

void CMP4SampleDescriptionAtom::ClearEntries() {
  body_.reset();
  parse_result_.reset();
  entry_count_ = 0;
  entries_.clear();
  protection_.reset();
}
