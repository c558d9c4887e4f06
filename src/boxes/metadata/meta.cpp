#include "boxes/metadata/meta.h"

#include "boxes/metadata/non_real_time_xml.h"

Status CGenericMetaAtom::Init() {
  RemoveChild(handler_);
  handler_ = &AddChild(std::make_unique<CMP4HandlerReferenceAtom>());
  return Status::kOk;
}

void CGenericMetaAtom::ReadFields(BoxReader& in) {
  // In QuickTime's form the size of the first child stands in the place of version and flags.
  const uint64_t first_word = uint64_t{GetVersion()} << 24 | GetFlags();
  if (first_word >= kShortHeaderLength && first_word <= GetBytesUnread()) {
    in.Check(Status::kMalformed);
    return;
  }
  // A damaged child ends the list, but only a damaged header fails the box.
  BoxReader children(in.GetStream(), in.GetBytesLeft());
  while (children.HasChild()) {
    bool has_header = false;
    children.Child([&](const CMP4BaseAtom& header) {
      has_header = true;
      return ReadChild(header, in.GetStream());
    });
    if (!has_header) in.Check(children.GetStatus());
  }
}

Status CGenericMetaAtom::ReadChild(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  switch (header.GetType()) {
    case "hdlr"_4cc:
      handler_ = &AddChild(std::make_unique<CMP4HandlerReferenceAtom>());
      return handler_->ReadBody(header, stream);
    case "xml "_4cc:
      xml_ = &AddChild(std::make_unique<CMP4PlainXMLAtom>());
      return xml_->ReadBody(header, stream);
    default:
      return Status::kNotSupported;
  }
}

// Unlike other containers, this one keeps the earlier children of a type.
Status CMetaAtom::CreateMetaChild(FourCC type) {
  switch (type) {
    case "hdlr"_4cc:
      return CreateHandlerReference();
    case "xml "_4cc:
      xml_ = &AddChild(std::make_unique<CMP4XMLAtom>());
      return FillChild(*xml_);
    default:
      return Status::kNotSupported;
  }
}

void CMetaAtom::AddDefaultChildTypes() {
  for (const FourCC type : {"hdlr"_4cc, "xml "_4cc}) AddPendingChildType(type);
}

Status CMetaAtom::CreateHandlerReference() {
  handler_ = &AddChild(std::make_unique<CMP4HandlerReferenceAtom>());
  const Status status = FillChild(*handler_);
  handler_->SetDefaultName("meta"_4cc);
  handler_->SetHandlerType("meta"_4cc);  // Also in the profiles that have no name for it.
  return status;
}
