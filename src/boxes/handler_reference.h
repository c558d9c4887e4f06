#pragma once

#include <string>

#include "boxes/field_atom.h"

// "hdlr" (ISO/IEC 14496-12, 8.4.3): the kind of media in a track, or of data in a meta box.
class CMP4HandlerReferenceAtom final : public CMP4FullAtom {
 public:
  CMP4HandlerReferenceAtom() : CMP4FullAtom("hdlr"_4cc) {}

  FourCC GetHandlerType() const { return handler_type_; }
  void SetHandlerType(FourCC type) { handler_type_ = type; }
  // Up to the first NUL. A counted name that was read begins with its length byte.
  std::string GetName() const { return name_.substr(0, name_.find('\0')); }

  // Sets the handler type and the name that go with `code`, a handler type or a codec code. An
  // unknown code changes nothing. For "cfmd", `variant` is 0 if the metadata is required and 1 if
  // it is optional.
  void SetDefaultName(FourCC code, uint32_t variant = 0);

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;

  uint32_t pre_defined_ = 0;
  FourCC handler_type_ = 0;
  std::string name_;  // Every stored byte, with the length byte or the NUL.
};
