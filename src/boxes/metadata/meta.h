#pragma once

#include "boxes/container_atom.h"
#include "boxes/handler_reference.h"
#include "boxes/metadata/plain_xml.h"

class CMP4XMLAtom;

// "meta" as a full box (ISO/IEC 14496-12, 8.11.1), of whose children "hdlr" and "xml " are kept.
// Reading fails for the form that CMetaAtom reads.
class CGenericMetaAtom final : public CMP4FullAtom, public CMP4BaseContainerAtom {
 public:
  CGenericMetaAtom() : CMP4FullAtom("meta"_4cc) {}
  Status Init() override;  // Gives the box a new handler.

  // The last of each kind.
  CMP4HandlerReferenceAtom* GetHandlerReference() const { return handler_; }
  CMP4PlainXMLAtom* GetXml() const { return xml_; }

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override { WriteChildren(out); }
  Status ReadChild(const CMP4BaseAtom& header, CMP4BaseStream& stream);

  CMP4HandlerReferenceAtom* handler_ = nullptr;
  CMP4PlainXMLAtom* xml_ = nullptr;
};

// "meta" as QuickTime has it: a plain container, without version and flags.
class CMetaAtom final : public CMP4ContainerAtom {
 public:
  CMetaAtom() : CMP4ContainerAtom("meta"_4cc) {}
  Status CreateChild(FourCC type) override { return CreateMetaChild(type); }

  // The last of each kind.
  CMP4HandlerReferenceAtom* GetHandlerReference() const { return handler_; }
  CMP4XMLAtom* GetXml() const { return xml_; }

 private:
  void AddDefaultChildTypes() override;
  Status CreateMetaChild(FourCC type);
  Status CreateHandlerReference();

  CMP4HandlerReferenceAtom* handler_ = nullptr;
  CMP4XMLAtom* xml_ = nullptr;
};
