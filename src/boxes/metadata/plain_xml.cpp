/*
 * Keeps a text and the libxml2 tree parsed from it, which the box owns. Edits to the tree reach
 * the text through SerializeDocument alone.
 */
#include "boxes/metadata/plain_xml.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <utility>

void CMP4PlainXMLAtom::SetText(std::string text) {
  text_ = std::move(text);
  // Dropped first, so text too long for the parser's int size leaves no stale tree.
  document_.reset();
  if (!std::in_range<int>(text_.size())) return;
  // A library does not write to its application's standard error.
  constexpr int kOptions = XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  document_.reset(
      xmlReadMemory(text_.data(), static_cast<int>(text_.size()), "noname.xml", nullptr, kOptions));
}

void CMP4PlainXMLAtom::SerializeDocument() {
  // A failed save empties the text.
  if (document_) text_ = XmlDocumentToString(document_.get());
}

void CMP4PlainXMLAtom::FreeDocument::operator()(xmlDoc* document) const { xmlFreeDoc(document); }

std::string XmlDocumentToString(xmlDoc* document) {
  if (!document) return {};
  const std::unique_ptr<xmlBuffer, void (*)(xmlBuffer*)> buffer(xmlBufferCreate(), xmlBufferFree);
  xmlSaveCtxt* context = buffer ? xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_FORMAT) : nullptr;
  if (!context) return {};
  const bool is_saved = xmlSaveDoc(context, document) >= 0;
  // Closing flushes the output and frees the context, so it must happen after a failed save too,
  // and before the buffer is read.
  if (xmlSaveClose(context) < 0 || !is_saved) return {};
  return {reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
          static_cast<size_t>(xmlBufferLength(buffer.get()))};
}
