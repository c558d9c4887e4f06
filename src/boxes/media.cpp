#include "boxes/media.h"

namespace {

constexpr FourCC kNoMediaKind = 0;

// The kind of media behind a header that stands in front of the sample table, as is usual.
FourCC GetKindOfLeadingHeader(const CMP4MediaInformationHeaderAtom& header) {
  switch (header.GetType()) {
    case "vmhd"_4cc:
      return "vide"_4cc;
    case "smhd"_4cc:
      return "soun"_4cc;
    case "nmhd"_4cc:
      return "odsm"_4cc;
    case "sthd"_4cc:
      return "subt"_4cc;
    default:
      return header.HasTimecode() ? "tmcd"_4cc : kNoMediaKind;
  }
}

FourCC GetKindOfTrailingHeader(const CMP4MediaInformationHeaderAtom& header) {
  switch (header.GetType()) {
    case "gmhd"_4cc:
      return "tmcd"_4cc;
    case "sthd"_4cc:
      return "stpp"_4cc;
    default:
      return GetKindOfLeadingHeader(header);
  }
}

}  // namespace

Status CMP4MediaInformationAtom::CreateChild(FourCC type) {
  switch (type) {
    case "vmhd"_4cc:
    case "smhd"_4cc:
    case "nmhd"_4cc:
    case "gmhd"_4cc:
    case "sthd"_4cc:
      return CreateMediaInformationHeader();
    case "hdlr"_4cc:
      return MakeChild(data_handler_);
    case "dinf"_4cc:
      return MakeChild(data_information_);
    case "stbl"_4cc:
      return CreateSampleTable();
    default:
      return Status::kNotSupported;
  }
}

Status CMP4MediaInformationAtom::SetHandlerType(FourCC handler_type) {
  if (!header_) return Status::kMissing;
  header_->SetHandlerType(handler_type);
  if (data_handler_) data_handler_->SetDefaultName("alis"_4cc);
  return Status::kOk;
}

void CMP4MediaInformationAtom::AddDefaultChildTypes() {
  AddPendingChildType("vmhd"_4cc);
  if (GetSettings().quicktime_profile) AddPendingChildType("hdlr"_4cc);
  AddPendingChildType("dinf"_4cc);
  AddPendingChildType("stbl"_4cc);
}

Status CMP4MediaInformationAtom::CreateMediaInformationHeader() {
  const Status status = MakeChild(header_);
  if (header_ && sample_table_) {
    static_cast<void>(ParseEntriesOnce(GetKindOfTrailingHeader(*header_)));
  }
  return status;
}

Status CMP4MediaInformationAtom::CreateSampleTable() {
  are_entries_parsed_ = false;
  const Status status = MakeChild(sample_table_);
  if (!header_ || !sample_table_ || !sample_table_->HasRequiredTables()) return status;
  const Status parsed = ParseEntriesOnce(GetKindOfLeadingHeader(*header_));
  sample_table_->CheckSupported();
  return parsed != Status::kOk ? parsed : status;
}

Status CMP4MediaInformationAtom::ParseEntriesOnce(FourCC media_kind) {
  if (!GetPendingHeader() || are_entries_parsed_ || media_kind == kNoMediaKind) return Status::kOk;
  are_entries_parsed_ = true;
  return sample_table_->ParseSampleDescriptions(media_kind);
}

Status CMP4MediaAtom::CreateChild(FourCC type) {
  switch (type) {
    case "mdhd"_4cc:
      return MakeChild(header_);
    case "hdlr"_4cc:
      return MakeChild(handler_);
    case "elng"_4cc:
      return MakeChild(language_);
    case "minf"_4cc:
      return MakeChild(information_);
    default:
      return Status::kNotSupported;
  }
}

void CMP4MediaAtom::AddDefaultChildTypes() {
  for (const FourCC type : {"mdhd"_4cc, "hdlr"_4cc, "minf"_4cc}) AddPendingChildType(type);
}
