/*
 * Holds the tree of boxes that tells how a sample entry is protected and what is needed to decrypt
 * its samples. The outer container finds the original format, the scheme type and the scheme info
 * by box type, and the scheme info finds the track's encryption defaults in the same way.
 * CreateChild decides which class a type becomes and the getters name that same class, so the two
 * must change together. The leaf boxes describe their layout once, in Fields, for both reading and
 * writing.
 */
#pragma once

#include <string_view>

#include "boxes/container_atom.h"
#include "boxes/fragments/encryption_parameters.h"
#include "boxes/fragments/original_format.h"

// "schm" (ISO/IEC 14496-12, 8.12.5): the protection scheme.
class CSchemeTypeAtom final : public CMP4FullAtom {
 public:
  CSchemeTypeAtom() : CMP4FullAtom("schm"_4cc) {}

  FourCC GetSchemeType() const { return scheme_type_; }
  void SetSchemeType(FourCC type) { scheme_type_ = type; }
  uint32_t GetSchemeVersion() const { return scheme_version_; }
  void SetSchemeVersion(uint32_t version) { scheme_version_ = version; }
  ByteView GetSchemeUri() const { return scheme_uri_; }  // With its NUL.
  void SetSchemeUri(std::string_view uri);               // An empty one changes nothing.

 private:
  // Set by SetSchemeUri, and tested by Fields when reading.
  static constexpr uint32_t kSchemeUriPresent = 0x1;

  void Fields(BoxIo& io) override;

  FourCC scheme_type_ = 0;
  uint32_t scheme_version_ = 0;
  Bytes scheme_uri_;
};

// "tenc" (ISO/IEC 23001-7, 8.2): how the samples of a track are encrypted by default.
class CTrackEncryptionInformationAtom final : public CMP4FullAtom {
 public:
  CTrackEncryptionInformationAtom() : CMP4FullAtom("tenc"_4cc) {}

  uint32_t GetDefaultIsProtected() const { return defaults_.is_protected; }
  void SetDefaultIsProtected(uint32_t is_protected) { defaults_.is_protected = is_protected; }
  uint8_t GetDefaultIvSize() const { return defaults_.per_sample_iv_size; }
  void SetDefaultIvSize(uint8_t size) { defaults_.per_sample_iv_size = size; }
  const KeyId& GetDefaultKid() const { return defaults_.kid; }
  void SetDefaultKid(const KeyId& kid) { defaults_.kid = kid; }

 private:
  // The layout belongs to EncryptionParameters, which "seig" sample group entries use too, so a
  // change there alters both.
  void Fields(BoxIo& io) override { defaults_.Fields(io); }

  EncryptionParameters defaults_;
};

// "schi" (ISO/IEC 14496-12, 8.12.6): the boxes that belong to the protection scheme.
class CSchemeInfoAtom final : public CMP4ContainerAtom {
 public:
  CSchemeInfoAtom() : CMP4ContainerAtom("schi"_4cc) {}
  Status CreateChild(FourCC type) override;

  // Looked up at each call, so there is no pointer to keep in step with the children.
  CTrackEncryptionInformationAtom* GetTrackEncryption() const {
    return FindChild<CTrackEncryptionInformationAtom>("tenc"_4cc);
  }

 private:
  void AddDefaultChildTypes() override { AddPendingChildType("tenc"_4cc); }
};

// "sinf" (ISO/IEC 14496-12, 8.12.1): how a sample entry is protected, and what it was before.
class CProtectionSchemeInfoAtom final : public CMP4ContainerAtom {
 public:
  CProtectionSchemeInfoAtom() : CMP4ContainerAtom("sinf"_4cc) {}
  Status CreateChild(FourCC type) override;

  COriginalFormatAtom* GetOriginalFormat() const {
    return FindChild<COriginalFormatAtom>("frma"_4cc);
  }
  CSchemeTypeAtom* GetSchemeType() const { return FindChild<CSchemeTypeAtom>("schm"_4cc); }
  CSchemeInfoAtom* GetSchemeInfo() const { return FindChild<CSchemeInfoAtom>("schi"_4cc); }

 private:
  // Names the same three types that CreateChild accepts.
  void AddDefaultChildTypes() override;
};
