#pragma once

#include <memory>
#include <string>

#include "boxes/field_atom.h"

using xmlDoc = struct _xmlDoc;

// "xml " (ISO/IEC 14496-12, 8.11.2): a text and, if it was set rather than read, its document.
class CMP4PlainXMLAtom : public CMP4FullAtom {
 public:
  CMP4PlainXMLAtom() : CMP4FullAtom("xml "_4cc) {}

  const std::string& GetText() const { return text_; }
  void SetText(std::string text);
  // Makes the text that of the document, if there is one.
  void SerializeDocument();

 protected:
  xmlDoc* GetDocument() const { return document_.get(); }  // Null unless the text set is XML.

 private:
  struct FreeDocument {
    void operator()(xmlDoc* document) const;
  };

  void Fields(BoxIo& io) override { io.RestAsText(text_); }

  std::string text_;
  std::unique_ptr<xmlDoc, FreeDocument> document_;
};

// `document` as indented UTF-8; empty if it is null or cannot be written.
std::string XmlDocumentToString(xmlDoc* document);
