/*
 * Edits a DECE metadata document through its box and compares the resulting XML. The fixture loads
 * a small template with SetText, the tests set the run length and profile or add tracks, and
 * Document serializes the box and flattens the text for comparison. Tracks are matched by their
 * TrackReference, so adding one again must update the element that exists. The template needs its
 * RunLength, DECEMediaProfile and TrackMetadata elements, since values are filled into places that
 * are already there.
 */
#include "boxes/metadata/dece_metadata.h"

#include <gmock/gmock.h>
#include <libxml/parser.h>

#include <sstream>

#include "boxes/packed_language.h"

namespace {

using DECENS::TrackMetadata;
using testing::HasSubstr;

// The values are positional: 100 and 40 come out as MPEGProfile and MPEGLevel, and 1920 by 1080,
// divided by 120, as the aspect ratio 16:9.
constexpr TrackMetadata kVideo{1, "vide"_4cc, "avc "_4cc, 100, 40, 1920, 1080};
// Has no language, so "en" is expected for it. Six channels of AC-3 are written as 5.1.
constexpr TrackMetadata kAudio{.track_id = 2,
                               .handler = "soun"_4cc,
                               .codec = "ac-3"_4cc,
                               .max_bitrate = 448000,
                               .sample_rate = 48000,
                               .channel_count = 6};
constexpr TrackMetadata kSubtitle{
    .track_id = 3, .handler = "subt"_4cc, .subtitle_format = 2, .language = PackLanguage("fre")};

class DeceMetadata : public testing::Test {
 protected:
  // RunLength starts with a text and DECEMediaProfile without one, so both replacing and filling
  // are covered. Tracks are inserted as raw XML and must use the md prefix declared here.
  void Start(const std::string& tracks = "") {
    box_.SetText(
        R"(<Movie xmlns="urn:dece" xmlns:md="urn:md"><ContentMetadata><RunLength>x</RunLength>)"
        "<DECEMediaProfile/></ContentMetadata><TrackMetadata>" +
        tracks + "</TrackMetadata></Movie>");
  }

  // The document, which must be well-formed, without its line breaks and indentation.
  std::string Document() {
    // Serializing comes first so that the text fetched next contains the changes made so far.
    box_.SerializeDocument();
    const std::string& text = box_.GetText();
    xmlDoc* parsed = xmlParseMemory(text.data(), static_cast<int>(text.size()));
    // An ASSERT cannot be used here because the function returns a value.
    EXPECT_NE(parsed, nullptr);
    xmlFreeDoc(parsed);
    std::string flat;
    std::istringstream lines(text);
    // Skipping white space before each line removes indentation and empty lines, and ends the loop
    // at the end of the text. Blanks inside a line survive, which the test with " 2 " relies on.
    for (std::string line; std::getline(lines >> std::ws, line);) flat += line;
    return flat;
  }

  DECENS::CDECEReqMetaXMLAtom box_;
};

// 3725 seconds are 1 * 3600 + 2 * 60 + 5. Hours are not carried into days, so 360000 seconds give
// PT100H, and a profile of 0 is written as PD. All cases share one document, so each must replace
// the values of the case before.
TEST_F(DeceMetadata, SetsRunLengthAndProfile) {
  const struct {
    uint64_t seconds;
    FourCC profile;
    const char* text;
  } cases[] = {
      {3725, "h107"_4cc, "<RunLength>PT1H2M5S</RunLength><DECEMediaProfile>HD<"},
      {59, "s107"_4cc, "<RunLength>PT0H0M59S</RunLength><DECEMediaProfile>SD<"},
      {360000, 0, "<RunLength>PT100H0M0S</RunLength><DECEMediaProfile>PD<"},
  };
  Start();
  for (const auto& [seconds, profile, text] : cases) {
    box_.SetRunLength(seconds);
    box_.SetMediaProfile(profile);
    EXPECT_THAT(Document(), HasSubstr(text));
  }
}

TEST_F(DeceMetadata, ChangesNothingWithoutAPlaceForIt) {
  for (const char* text : {"no document", "<Movie/>", "<Movie><ContentMetadata/></Movie>"}) {
    box_.SetText(text);
    box_.SerializeDocument();
    // Taken after a first serialization, because that alone may change the layout of the text.
    const std::string before = box_.GetText();
    box_.SetRunLength(1);
    box_.AddTrackMetadata(kVideo, 1);
    box_.SerializeDocument();
    EXPECT_EQ(box_.GetText(), before);
  }
}

// The first three calls must leave no trace: two audio tracks without a codec and a timecode
// track. The expected text spans the whole TrackMetadata element, so a leftover or a duplicate
// from the second pass would break the match. The subtitle track gets no SegmentSize although 77
// is passed for it too.
TEST_F(DeceMetadata, DescribesEachTrackOnce) {
  Start();
  box_.AddTrackMetadata({1, "soun"_4cc}, 1);
  box_.AddTrackMetadata({.track_id = 2, .handler = "soun"_4cc, .sample_bit_depth = 16}, 1);
  box_.AddTrackMetadata({4, "tmcd"_4cc}, 1);
  for (int pass = 0; pass < 2; ++pass) {
    for (const TrackMetadata& track : {kVideo, kAudio, kSubtitle}) box_.AddTrackMetadata(track, 77);
    EXPECT_THAT(
        Document(),
        HasSubstr("<TrackMetadata><Track><md:Video><md:Encoding>"
                  "<md:Codec>H.264, MPEG-4 Part 10</md:Codec><md:MPEGProfile>100</md:MPEGProfile>"
                  "<md:MPEGLevel>40</md:MPEGLevel></md:Encoding>"
                  "<md:Picture><md:AspectRatio>16:9</md:AspectRatio></md:Picture>"
                  "<md:ColorType>color</md:ColorType><md:TrackReference>1</md:TrackReference>"
                  "</md:Video><SegmentSize>77</SegmentSize></Track>"
                  "<Track><md:Audio><md:Encoding><md:Codec>AC-3</md:Codec>"
                  "<md:CodecType>IANA:ac3</md:CodecType><md:BitrateMax>448000</md:BitrateMax>"
                  "<md:SampleRate>48000</md:SampleRate></md:Encoding><md:Language>en</md:Language>"
                  "<md:Channels>5.1</md:Channels><md:TrackReference>2</md:TrackReference>"
                  "</md:Audio><SegmentSize>77</SegmentSize></Track>"
                  "<Track><md:Subtitle><md:Format>Image</md:Format><md:Type/>"
                  "<md:FormatType>SMPTE 2052-1 Timed Text</md:FormatType>"
                  "<md:Language>fr</md:Language><md:TrackReference>3</md:TrackReference>"
                  "</md:Subtitle></Track></TrackMetadata>"));
  }
}

// The reference is found despite the blanks around the 2, and they are kept. New elements go to
// their place in the sequence: Encoding before Language, Channels between Language and
// TrackReference. Bit rate and sample rate are not given and get no element. Six channels stay "6"
// for this codec.
TEST_F(DeceMetadata, KeepsWhatTheAuthorWroteAndPutsItInOrder) {
  Start(
      "<Track><md:Audio><md:TrackReference> 2 </md:TrackReference><md:Language>de</md:Language>"
      "</md:Audio></Track>");
  box_.AddTrackMetadata(
      {.track_id = 2, .handler = "soun"_4cc, .codec = "dtsl"_4cc, .channel_count = 6}, 5);
  EXPECT_THAT(Document(),
              HasSubstr("<md:Audio><md:Encoding><md:Codec>DTS-MA</md:Codec></md:Encoding>"
                        "<md:Language>de</md:Language><md:Channels>6</md:Channels>"
                        "<md:TrackReference> 2 </md:TrackReference></md:Audio>"));
}

// Unlike the language of an audio track, an existing Format is overwritten. A format number
// without a name, such as 7, becomes Unknown, and the missing Type is added behind Format.
TEST_F(DeceMetadata, BringsTheFormatOfSubtitlesUpToDate) {
  const std::pair<uint32_t, std::string> cases[] = {{1, "Text"}, {2, "Image"}, {7, "Unknown"}};
  for (const auto& [format, written] : cases) {
    Start(
        "<Track><md:Subtitle><md:Format>Other</md:Format>"
        "<md:TrackReference>3</md:TrackReference></md:Subtitle></Track>");
    box_.AddTrackMetadata({.track_id = 3, .handler = "subt"_4cc, .subtitle_format = format}, 0);
    EXPECT_THAT(Document(),
                HasSubstr("<md:Subtitle><md:Format>" + written + "</md:Format><md:Type/>"));
  }
}

// ISO 639-2 has two codes for some languages, so "ger" and "deu" must both give "de". Hawaiian has
// no two-letter code and keeps its three letters.
TEST_F(DeceMetadata, ShortensSubtitleLanguagesOfBothForms) {
  const std::pair<const char*, std::string> cases[] = {
      {"fra", "fr"}, {"ger", "de"}, {"deu", "de"}, {"aar", "aa"}, {"zul", "zu"}, {"haw", "haw"}};
  for (const auto& [code, written] : cases) {
    Start();
    box_.AddTrackMetadata({.handler = "subt"_4cc, .language = PackLanguage(code)}, 0);
    EXPECT_THAT(Document(), HasSubstr("<md:Language>" + written + "<"));
  }
}

}  // namespace
