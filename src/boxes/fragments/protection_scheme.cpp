/*
 * Reads and writes the scheme type with its optional URI, and picks the class for each box type
 * that the protection containers accept.
 */
#include "boxes/fragments/protection_scheme.h"

void CSchemeTypeAtom::SetSchemeUri(std::string_view uri) {
  if (uri.empty()) return;
  scheme_uri_.assign(uri.begin(), uri.end());
  // "abc" is held as four bytes, as the terminator is part of the field.
  scheme_uri_.push_back(0);
  SetFlag(kSchemeUriPresent);
}

void CSchemeTypeAtom::Fields(BoxIo& io) {
  io(scheme_type_, scheme_version_);
  // Writing puts out whatever URI is held; reading takes the rest of the box only if the flags are
  // exactly 0x1.
  if (!io.IsReading() || GetFlags() == kSchemeUriPresent) io.Rest(scheme_uri_);
}

Status CSchemeInfoAtom::CreateChild(FourCC type) {
  return type == "tenc"_4cc ? MakeChild<CTrackEncryptionInformationAtom>() : Status::kNotSupported;
}

Status CProtectionSchemeInfoAtom::CreateChild(FourCC type) {
  switch (type) {
    case "frma"_4cc:
      return MakeChild<COriginalFormatAtom>();
    case "schm"_4cc:
      return MakeChild<CSchemeTypeAtom>();
    case "schi"_4cc:
      return MakeChild<CSchemeInfoAtom>();
    default:
      return Status::kNotSupported;
  }
}

void CProtectionSchemeInfoAtom::AddDefaultChildTypes() {
  for (const FourCC type : {"frma"_4cc, "schm"_4cc, "schi"_4cc}) AddPendingChildType(type);
}
