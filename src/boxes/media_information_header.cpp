#include "boxes/media_information_header.h"

Status CMP4MediaInformationHeaderAtom::Read(CMP4BaseStream& stream) {
  graphic_header_ = GetType() == "gmhd"_4cc ? std::make_unique<CGraphicMediaHeader>() : nullptr;
  return CMP4FullAtom::Read(stream);
}

void CMP4MediaInformationHeaderAtom::SetHandlerType(FourCC handler_type) {
  graphic_header_.reset();
  switch (handler_type) {
    case "vide"_4cc:
      return SetType("vmhd"_4cc);
    case "subt"_4cc:
      return SetType("sthd"_4cc);
    case "soun"_4cc:
      SetFlags(0);
      return SetType("smhd"_4cc);
    case "tmcd"_4cc:
      graphic_header_ = std::make_unique<CGraphicMediaHeader>();
      graphic_header_->AddChild(std::make_unique<CGraphicMediaInfoHeader>());
      graphic_header_->AddChild(std::make_unique<CTimecodeSampleDescription>());
      return SetType("gmhd"_4cc);
    default:
      return SetType(handler_type);
  }
}

void CMP4MediaInformationHeaderAtom::HeaderFields(BoxIo& io) {
  if (!graphic_header_) CMP4FullAtom::HeaderFields(io);
}

void CMP4MediaInformationHeaderAtom::ReadFields(BoxReader& in) {
  if (!graphic_header_) return in.Skip(GetFieldsLength());
  in.Check(graphic_header_->ReadBody(*this, in.GetStream()));
}

void CMP4MediaInformationHeaderAtom::WriteFields(BoxWriter& out) {
  if (!graphic_header_) return out.Zeros(GetFieldsLength());
  for (const auto& child : graphic_header_->GetChildren()) out.Child(*child);
}

uint32_t CMP4MediaInformationHeaderAtom::GetFieldsLength() const {
  switch (GetType()) {
    case "vmhd"_4cc:
      return 8;  // graphicsmode and opcolor.
    case "smhd"_4cc:
      return 4;  // balance, and two reserved bytes.
    default:
      return 0;
  }
}
