/*
 * Checks the boxes that describe how a track is protected. A "sinf" is built by filling in the
 * children that Init creates, then read back from bytes, and a "pssh" is read in both versions.
 */
#include "boxes/fragments/protection_scheme.h"

#include "boxes/fragments/protection_system_header.h"
#include "support/box_testing.h"

namespace {

// The bytes of the key ID {1, 2}, whose remaining 14 are zero.
const Bytes kKid = Hex("01020000 00000000 00000000 00000000");

TEST(ProtectionScheme, IsBuiltFromItsDefaultChildrenAndReadBack) {
  CProtectionSchemeInfoAtom built;
  ASSERT_EQ(built.Init(), Status::kOk);
  built.GetOriginalFormat()->SetDataFormat("avc1"_4cc);
  built.GetSchemeType()->SetSchemeType("cenc"_4cc);
  built.GetSchemeType()->SetSchemeVersion(0x10000);
  built.GetSchemeType()->SetSchemeUri("urn:a");
  CTrackEncryptionInformationAtom& defaults = *built.GetSchemeInfo()->GetTrackEncryption();
  defaults.SetDefaultIsProtected(1);
  defaults.SetDefaultIvSize(16);
  defaults.SetDefaultKid({1, 2});
  const Bytes children =
      Join(Box("frma", Text("avc1")),
           Box("schm", FullHeader(0, 1), Text("cenc"), U32(0x10000), Text("urn:a"), U8(0)),
           Box("schi", Box("tenc", FullHeader(0), U24(1), U8(16), kKid)));
  EXPECT_EQ(WriteBox(built), Box("sinf", children));

  CProtectionSchemeInfoAtom read;
  // The unknown child in front is read without an error but is not written again.
  ASSERT_EQ(ReadBox(read, Box("sinf", Box("what", Zeros(3)), children)), Status::kOk);
  EXPECT_EQ(WriteBox(read), Box("sinf", children));
}

TEST(ProtectionSystemHeader, ReadsKeyIdsFromVersion1On) {
  const Bytes system = Bytes(16, 0xED);
  // The version doubles as the number of key IDs expected, none or one.
  for (const uint8_t version : {0, 1}) {
    const Bytes kids = version == 0 ? Bytes() : Join(U32(1), kKid);
    CProtectionSysSpecHeaderAtom box;
    ExpectRoundTrip(box, Box("pssh", FullHeader(version), system, kids, U32(3), Text("abc")));
    EXPECT_EQ(Copy(box.GetSystemId()), system);
    EXPECT_EQ(box.GetKids(), std::vector<KeyId>(version, {1, 2}));
    // Setting empty data leaves the old data in place.
    box.SetData({});
    EXPECT_EQ(Copy(box.GetData()), Text("abc"));
    // The huge number is read as the data size in version 0 and as the key ID count in version 1.
    EXPECT_EQ(ReadBox(box, Box("pssh", FullHeader(version), system, U32s(0xFFFFFFFF, 0))),
              Status::kReadPastBox);
  }
}

}  // namespace
