#pragma once

#include <string>
#include <utility>

#include "boxes/field_atom.h"

// "elng" (ISO/IEC 14496-12, 8.4.6): the language of a track as an RFC 4646 tag.
class CMP4ExtendedLanguageAtom final : public CMP4FullAtom {
 public:
  CMP4ExtendedLanguageAtom() : CMP4FullAtom("elng"_4cc) {}

  const std::string& GetLanguage() const { return language_; }
  void SetLanguage(std::string language) { language_ = std::move(language); }

 private:
  void Fields(BoxIo& io) override { io.RestAsText(language_); }

  std::string language_;
};
