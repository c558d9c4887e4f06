/*
 * Covers the two forms of the meta box and the text boxes used with it. The generic container
 * expects version and flags in front of its children and keeps the handler and the XML, while the
 * QuickTime form has its children at once and is read by a class of its own. Damage inside a child
 * is tolerated, so a successful status does not mean that all children were read.
 */
#include "boxes/metadata/meta.h"

#include "boxes/metadata/extended_language.h"
#include "support/box_testing.h"

namespace {

// The 13 zeros are 12 reserved bytes and the terminator of an empty name.
const Bytes kHandler = Box("hdlr", FullHeader(0), U32(0), Text("cfmd"), Zeros(13));
const Bytes kXml = Box("xml ", FullHeader(0), Text("<a/>"), U8(0));

// The 64-bit size of the header is kept when writing, although the contents are small. The unknown
// ilst is gone.
TEST(GenericMeta, KeepsHandlerAndXmlAndSkipsTheRest) {
  CGenericMetaAtom meta;
  ASSERT_EQ(ReadBox(meta, LargeBox("meta", FullHeader(0), kHandler, Box("ilst", Zeros(5)), kXml)),
            Status::kOk);
  EXPECT_EQ(meta.GetHandlerReference()->GetHandlerType(), "cfmd"_4cc);
  EXPECT_EQ(meta.GetXml()->GetText(), "<a/>");
  EXPECT_EQ(WriteBox(meta), LargeBox("meta", FullHeader(0), kHandler, kXml));
}

// The damage is a handler without payload, a size of 4 that is less than a header, and a size
// beyond the parent. The XML behind it is not reached. A size of 1 announces a 64-bit size, and
// its absence makes the header itself unreadable.
TEST(GenericMeta, ADamagedChildEndsTheListAndOnlyADamagedHeaderFails) {
  const struct {
    Bytes damage;
    Status status;
  } cases[] = {
      {Join(Box("hdlr"), kXml), Status::kOk},
      {Join(U32(4), Text("what"), kXml), Status::kOk},
      {Join(U32(1000), Text("what"), kXml), Status::kOk},
      {Join(U32(1), Text("what")), Status::kReadPastBox},
  };
  for (const auto& [damage, status] : cases) {
    CGenericMetaAtom meta;
    EXPECT_EQ(ReadBox(meta, Box("meta", FullHeader(0), damage)), status);
    EXPECT_EQ(meta.GetXml(), nullptr);
  }
}

// The size claims almost 4 GiB. The child read before the data ran out stays in the list.
TEST(GenericMeta, EndsWithTheData) {
  CGenericMetaAtom meta;
  EXPECT_EQ(ReadBox(meta, Join(U32(0xFFFFFFF0), Text("meta"), FullHeader(0), kXml)),
            Status::kEndOfData);
  EXPECT_EQ(meta.GetChildren().size(), 1u);
}

TEST(GenericMeta, InitReplacesTheHandler) {
  CGenericMetaAtom meta;
  ASSERT_EQ(ReadBox(meta, Box("meta", FullHeader(0), kHandler)), Status::kOk);
  ASSERT_EQ(meta.Init(), Status::kOk);
  // The handler type is zero again, and no name byte follows: 20 bytes instead of the 21 in
  // kHandler.
  EXPECT_EQ(WriteBox(meta), Box("meta", FullHeader(0), Box("hdlr", FullHeader(0), Zeros(20))));
}

// The handler reports "meta" although the bytes say "cfmd". Both XML boxes are listed, but writing
// one gives no more than its version and flags.
TEST(QuickTimeMeta, IsReadByThePlainContainerAloneAndKeepsNoText) {
  const Bytes bytes = Box("meta", kHandler, kXml, kXml);
  CGenericMetaAtom generic;
  EXPECT_TRUE(Failed(ReadBox(generic, bytes)));

  CMetaAtom meta;
  ASSERT_EQ(ReadBox(meta, bytes), Status::kOk);
  EXPECT_EQ(meta.GetHandlerReference()->GetHandlerType(), "meta"_4cc);
  ASSERT_EQ(meta.GetChildren().size(), 3u);
  EXPECT_EQ(WriteBox(*meta.GetChildren().back()), Box("xml ", FullHeader(0)));
}

// Writing adds the terminator even if it was absent on reading, and "def" behind the first NUL is
// dropped.
TEST(TextBoxes, EndAtTheFirstNulOrWithTheBox) {
  for (const Bytes& payload : {Text("abc"), Join(Text("abc"), U8(0), Text("def"))}) {
    CMP4PlainXMLAtom xml;
    ASSERT_EQ(ReadBox(xml, Box("xml ", FullHeader(0), payload)), Status::kOk);
    EXPECT_EQ(WriteBox(xml), Box("xml ", FullHeader(0), Text("abc"), U8(0)));
    CMP4ExtendedLanguageAtom language;
    ASSERT_EQ(ReadBox(language, Box("elng", FullHeader(0), payload)), Status::kOk);
    EXPECT_EQ(language.GetLanguage(), "abc");
  }
}

// The blank between the elements gives way to indentation. An unclosed element cannot be parsed,
// so its text stays as it is.
TEST(PlainXml, SerializesADocumentAndLeavesOtherTextAlone) {
  CMP4PlainXMLAtom xml;
  xml.SetText("<a> <b/></a>");
  xml.SerializeDocument();
  EXPECT_EQ(xml.GetText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n  <b/>\n</a>\n");
  xml.SetText("<a>");
  xml.SerializeDocument();
  EXPECT_EQ(xml.GetText(), "<a>");
}

}  // namespace
