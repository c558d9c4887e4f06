/*
 * Checks how a handler box reads its type and name, and how it chooses both from a code, a variant
 * and the current settings. The expected bytes come from Handler, which builds the whole box
 * around a type and a stored name.
 */
#include "boxes/handler_reference.h"

#include "support/box_testing.h"

namespace {

using namespace std::string_view_literals;

Bytes Handler(std::string_view type, std::string_view name) {
  return Box("hdlr", FullHeader(0), U32(0), Text(type), Zeros(12), Text(name));
}

TEST(HandlerReference, ReadsItsTypeWhateverTheName) {
  // The last stored byte is dropped whatever it is, so an unterminated name loses a letter, while
  // a leading length byte stays. The sv suffix keeps the null bytes that a plain literal would end
  // at.
  const std::pair<std::string_view, std::string_view> stored_and_read[] = {
      {"", ""},
      {"\0"sv, ""},
      {"Video\0"sv, "Video"},
      {"Unterminated", "Unterminate"},
      {"\5Video\0"sv, "\5Video"},
  };
  for (const auto& [stored, read] : stored_and_read) {
    CMP4HandlerReferenceAtom handler;
    ASSERT_EQ(ReadBox(handler, Handler("vide", stored)), Status::kOk);
    EXPECT_EQ(handler.GetHandlerType(), "vide"_4cc);
    EXPECT_EQ(handler.GetName(), read);
  }
}

TEST(HandlerReference, IsPassedOverWhenTooShortForItsFields) {
  CMP4HandlerReferenceAtom handler;
  EXPECT_EQ(ReadBox(handler, Box("hdlr", FullHeader(0), U32(0), Text("vide"))), Status::kOk);
  // The type stays 0 although its bytes were there, since no field is taken from a short box.
  EXPECT_EQ(handler.GetHandlerType(), 0u);
}

TEST(HandlerReference, NamesItselfByCodeAndProfile) {
  constexpr MP4AtomSettings kQuickTime{.quicktime_profile = true};
  // Octal 37 and 43 are 31 and 35, the lengths of the names behind them. Names in that style end
  // without a null byte, but "tmcd" keeps the null even in the QuickTime profile. A code that the
  // settings or the variant do not support leaves type and name empty, as "bifs" does outside the
  // recorder profile.
  const struct {
    MP4AtomSettings settings;
    FourCC code;
    uint32_t variant;
    std::string_view type, name;
  } cases[] = {
      {{}, "avc "_4cc, 0, "vide", "Dravemonten MP4 Video Media Handler\0"sv},
      {kQuickTime, "avc "_4cc, 0, "vide", "\37Dravemonten Video Media Handler"},
      {kQuickTime, "twos"_4cc, 0, "soun", "\43Dravemonten MP4 Sound Media Handler"},
      {kQuickTime, "tmcd"_4cc, 0, "tmcd", "Dravemonten Time Code Media Handler\0"sv},
      {{.compact_profile = true}, "aac "_4cc, 0, "soun", "Sound Media Handler\0"sv},
      {{.recorder_profile = true}, "bifs"_4cc, 0, "sdsm", "BIFS Media Handler\0"sv},
      {{}, "subt"_4cc, 0, "subt", "\0"sv},
      {{}, "cfmd"_4cc, 1, "cfmd", "Optional Metadata\0"sv},
      {{}, "cfmd"_4cc, 2, "\0\0\0\0"sv, ""},
      {{}, "bifs"_4cc, 0, "\0\0\0\0"sv, ""},
  };
  for (const auto& test : cases) {
    // Must outlive both the naming and the writing below, which take place under these settings.
    const ScopedSettings scope(test.settings);
    CMP4HandlerReferenceAtom handler;
    handler.SetDefaultName(test.code, test.variant);
    EXPECT_EQ(WriteBox(handler), Handler(test.type, test.name)) << FourCCToText(test.code);
  }
}

}  // namespace
