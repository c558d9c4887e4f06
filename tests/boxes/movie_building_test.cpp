/*
 * Builds movies through the interface a writer uses and checks the resulting boxes, numbers and
 * sizes. A test calls Start, adds tracks from stream descriptions, then adds samples or chunks and
 * updates the durations. The settings given to Start shape which boxes appear, so they must be in
 * force before the movie is initialized. Later steps derive from earlier ones: track headers from
 * the descriptions, durations from the samples, and the movie duration from the tracks.
 */
#include <gmock/gmock.h>

#include "boxes/entries/stream_description.h"
#include "boxes/metadata/dece_metadata.h"
#include "boxes/metadata/meta.h"
#include "boxes/movie.h"
#include "spl/mpeg4/es_descriptor.h"
#include "support/box_testing.h"

namespace {

using testing::ElementsAre;

// Sample durations are passed in ticks of 27 MHz.
constexpr int64_t kSecond = 27'000'000;

StreamDescription Pcm() { return {.codec = "twos"_4cc, .rate = 48000}; }

StreamDescription Picture() {
  return {.codec = "jp2c"_4cc, .rate = 25, .width = 704, .height = 576};
}

// Each type is followed by a blank, so expected lists end with one too.
std::string ListChildren(const CMP4BaseContainerAtom& box) {
  std::string list;
  for (const auto& child : box.GetChildren()) list += FourCCToText(child->GetType()) + " ";
  return list;
}

class MovieBuilding : public testing::Test {
 protected:
  void Start(const MP4AtomSettings& settings = {}) {
    // The settings have to be active before Init, which creates the first boxes.
    scope_.emplace(settings);
    ASSERT_EQ(movie_.Init(), Status::kOk);
  }
  CMP4TrackAtom& AddTrack(uint32_t id, const StreamDescription& stream) {
    // A function that returns a reference cannot use ASSERT, so a failure is recorded and the test
    // goes on.
    EXPECT_EQ(movie_.AddTrackFromRecord(id, stream), Status::kOk);
    return *movie_.GetTrackById(id);
  }

  // Declared before the movie and therefore destroyed after it, so the settings outlive the boxes.
  std::optional<ScopedSettings> scope_;
  CMP4MovieAtom movie_;
};

// Without tracks there is no next id to derive. The second 9 finds the track that exists instead
// of adding another, and the next id is the highest plus one. Removing track 5 while the cursor
// stands on 9 must not make it skip track 2, and the object descriptor must drop the id as well.
TEST_F(MovieBuilding, KeepsTrackIdsAndTheCursorUpToDate) {
  Start();
  ASSERT_EQ(movie_.CreateChild("iods"_4cc), Status::kOk);
  EXPECT_EQ(movie_.UpdateNextTrackId(), Status::kMalformed);
  for (const uint32_t id : {5, 9, 2, 9}) ASSERT_NE(movie_.GetTrackById(id, true), nullptr);
  EXPECT_EQ(movie_.GetMovieHeader()->GetNextTrackId(), 10u);

  EXPECT_EQ(movie_.GetNextTrack()->GetTrackId(), 9u);
  EXPECT_EQ(movie_.RemoveTrack(5), Status::kOk);
  EXPECT_EQ(movie_.RemoveTrack(5), Status::kMissing);
  EXPECT_EQ(movie_.GetNextTrack()->GetTrackId(), 2u);
  EXPECT_THAT(movie_.GetObjectDescriptor()->GetTrackIds(), ElementsAre(9, 2));
  EXPECT_EQ(ListChildren(movie_), "mvhd iods trak trak ");
}

// Track 1 moves ahead although it was added second, both in the track list and among the children,
// where it follows the movie header.
TEST_F(MovieBuilding, PutsTrack1FirstForARecorder) {
  Start({.recorder_profile = true});
  AddTrack(2, Pcm());
  const CMP4TrackAtom& first = AddTrack(1, Picture());
  EXPECT_EQ(movie_.GetFirstTrack(), &first);
  EXPECT_EQ(movie_.GetChildren()[1].get(), &first);
  EXPECT_EQ(ListChildren(first), "tkhd edts mdia ");
}

// The QuickTime profile adds a data handler of type "alis" to the media information, which must
// not be mistaken for the media's own handler.
TEST_F(MovieBuilding, SetsATrackUpFromItsDescription) {
  Start({.quicktime_profile = true});
  StreamDescription sound = Pcm();
  sound.extended_language = "de-CH";
  const CMP4TrackAtom& audio = AddTrack(1, sound);
  EXPECT_EQ(audio.GetHandlerType(), "soun"_4cc);
  EXPECT_EQ(audio.GetTrackHeader()->GetVolume(), 1);
  EXPECT_EQ(audio.GetMedia()->GetExtendedLanguage()->GetLanguage(), "de-CH");
  EXPECT_EQ(ListChildren(*audio.GetMediaInformation()), "smhd hdlr dinf stbl ");
  EXPECT_EQ(audio.GetMediaInformation()->GetHandlerReference()->GetHandlerType(), "alis"_4cc);

  StreamDescription picture = Picture();
  // Pixels of 16:11 widen 704 columns to 704 * 16 / 11 = 1024 in the track header, which holds
  // 16.16 fixed point.
  picture.pixel_aspect_x = 16;
  picture.pixel_aspect_y = 11;
  const CMP4TrackAtom& video = AddTrack(2, picture);
  // The rate of 25 frames is scaled by 1000.
  EXPECT_EQ(video.GetMediaTimeScale(), 25000u);
  EXPECT_EQ(video.GetTrackHeader()->GetWidth(), 1024u << 16);

  // New dimensions must reach both the track header and the sample entry.
  EXPECT_EQ(movie_.SetTrackDimensions(2, 320, 240), Status::kOk);
  EXPECT_EQ(video.GetTrackHeader()->GetHeight(), 240u << 16);
  EXPECT_EQ(video.GetSampleEntry(1)->width, 320);
  EXPECT_EQ(movie_.AddTrackFromRecord(3, {.codec = "what"_4cc}), Status::kNotSupported);
}

// Both ways of adding such a track are covered: the direct call and a stream description.
TEST_F(MovieBuilding, GivesSystemTracksANullHeader) {
  Start();
  ASSERT_EQ(movie_.AddSystemTrack(1, "odsm"_4cc), Status::kOk);
  AddTrack(2, {.codec = "sdsm"_4cc});
  for (const CMP4TrackAtom* track : movie_.GetTracks()) {
    EXPECT_EQ(track->GetMediaInformation()->GetHeader()->GetType(), "nmhd"_4cc);
  }
  EXPECT_EQ(movie_.GetTrackByHandlerType("odsm"_4cc)->GetTrackHeader()->GetVersion(), 1);
}

// The stream id is the id of the track, 7. A handler without a track is missing, whereas a track
// whose codec cannot be described this way is not supported.
TEST_F(MovieBuilding, DescribesATrackAsAnElementaryStream) {
  Start();
  AddTrack(1, Picture());
  AddTrack(7, {.codec = "aac "_4cc, .configuration = Hex("12 10")});
  ASSERT_EQ(movie_.SetTrackBitrate(7, 32'000, 0x30000, 2), Status::kOk);

  SPL_MPEG4::MPEG4DescriptorES descriptor;
  uint32_t id = 0;
  EXPECT_EQ(movie_.BuildElementaryStreamDescriptor("odsm"_4cc, descriptor, id), Status::kMissing);
  EXPECT_EQ(movie_.BuildElementaryStreamDescriptor("vide"_4cc, descriptor, id),
            Status::kNotSupported);
  ASSERT_EQ(movie_.BuildElementaryStreamDescriptor("soun"_4cc, descriptor, id), Status::kOk);
  EXPECT_EQ(id, 7u);
  Bytes written(27);
  SPL::BitstreamWriter writer(written);
  ASSERT_TRUE(descriptor.Write(writer));
  // The lengths are nested: 0x19 counts the 25 bytes behind it, 27 in all, and 0x11 the 17 bytes
  // of the decoder configuration, including the two configuration bytes 12 10.
  EXPECT_EQ(written, Hex("03 19 0007 00 04 11 40 15 000000 00030000 0001f400 05 02 1210 06 01 02"));
}

// An id of 0 means that the stream depends on nothing. Once 4 is entered, 5 is not added, yet the
// call succeeds.
TEST_F(MovieBuilding, RefersOnceToTheStreamThatATrackDependsOn) {
  Start();
  CMP4TrackAtom& track = AddTrack(1, Pcm());
  SPL_MPEG4::MPEG4DescriptorES descriptor;
  for (const uint16_t id : {0, 4, 5}) {
    descriptor.depends_on_es_id = id;
    ASSERT_EQ(track.AddSyncReference(descriptor), Status::kOk);
  }
  EXPECT_EQ(WriteBox(*track.GetTrackReference()), Box("tref", Box("sync", U32(4))));
}

TEST_F(MovieBuilding, StatesEachDurationInItsOwnTimeScale) {
  Start();
  const CMP4TrackAtom& video = AddTrack(1, Picture());
  const CMP4TrackAtom& audio = AddTrack(2, Pcm());
  ASSERT_EQ(movie_.SetTrackTimeScale(1, 600), Status::kOk);
  ASSERT_EQ(movie_.AddSample(1, 0, 10, PictureType::kIntra, kSecond), Status::kOk);
  // At 4 bytes each, the chunk holds 96,050 samples at 48 kHz. In the movie's scale of 600 that is
  // 96,050 / 80 = 1200.625, rounded to 1201. The media header keeps the exact 96,050, and the
  // movie takes the longer track.
  ASSERT_EQ(movie_.AddAudioChunk(2, 10, 4 * 96'050, 4), Status::kOk);
  ASSERT_EQ(movie_.UpdateDurations(), Status::kOk);
  EXPECT_EQ(movie_.GetMovieHeader()->GetTimeScale(), 600u);
  EXPECT_EQ(video.GetDuration(), 600u);
  EXPECT_EQ(audio.GetMediaHeader()->GetDuration(), 96'050u);
  EXPECT_EQ(audio.GetDuration(), 1201u);
  EXPECT_EQ(movie_.GetDuration(), 1201u);
}

// The shift is 5 GiB, too much for 32-bit offsets, so the tables are switched to large offsets
// before the shift is applied. Reading the written movie back proves that the high bits were
// stored.
TEST_F(MovieBuilding, MovesChunksBeyond4GiB) {
  constexpr uint64_t kShift = uint64_t{5} << 30;
  Start();
  AddTrack(1, Pcm());
  ASSERT_EQ(movie_.AddAudioChunk(1, 100, 400, 4), Status::kOk);
  ASSERT_EQ(movie_.UseLargeChunkOffsets(kShift), Status::kOk);
  ASSERT_EQ(movie_.ShiftChunkOffsets(kShift), Status::kOk);

  CMP4MovieAtom read;
  ASSERT_EQ(ReadBox(read, WriteBox(movie_)), Status::kOk);
  EXPECT_EQ(read.GetFirstTrack()->GetSampleTable()->GetChunkOffset(1), kShift + 100);
}

TEST_F(MovieBuilding, KeepsTheReservedSizeOrRefusesToBeWritten) {
  Start();
  AddTrack(1, Picture());
  const size_t plain_size = WriteBox(movie_).size();
  ASSERT_EQ(movie_.ReserveSpace(), Status::kOk);
  // Space is added as 8 bytes and 1.3 times the plain size: 1000 bytes would become 1000 + 8 +
  // 1300 = 2308.
  const size_t reserved_size = plain_size + 8 + plain_size * 13 / 10;

  const auto add_samples = [&](uint32_t count) {
    // Sizes that all differ keep the size table from collapsing into one constant, so it grows
    // with each sample.
    for (uint32_t size = 1; size <= count; ++size) {
      ASSERT_EQ(movie_.AddSample(1, 0, size, PictureType::kIntra, kSecond), Status::kOk);
    }
  };
  add_samples(10);
  EXPECT_EQ(WriteBox(movie_).size(), reserved_size);
  // The tables now outgrow the reserve. The mismatch is reported rather than the size changed, and
  // clearing the tables makes the movie fit again.
  add_samples(1000);
  EXPECT_EQ(movie_.UpdateSize(), Status::kSizeMismatch);
  movie_.ClearSampleTables();
  EXPECT_EQ(WriteBox(movie_).size(), reserved_size);
}

// Init comes before the XML is added and sets a blank handler, so the metadata is not found until
// the handler becomes "cfmd".
TEST_F(MovieBuilding, WritesItsDurationIntoTheDeceMetadata) {
  Start({.profile_number = 9});
  auto& meta = movie_.AddChild(std::make_unique<CGenericMetaAtom>());
  ASSERT_EQ(meta.Init(), Status::kOk);
  auto& xml = meta.AddChild(std::make_unique<DECENS::CDECEReqMetaXMLAtom>());
  xml.SetText("<M><ContentMetadata><RunLength/></ContentMetadata></M>");
  EXPECT_EQ(movie_.GetDeceRequiredMetadata(), nullptr);
  meta.GetHandlerReference()->SetDefaultName("cfmd"_4cc);

  movie_.GetMovieHeader()->SetTimeScale(1000);
  // At 1000 ticks a second this is 3725.4 seconds; the fraction is dropped.
  ASSERT_EQ(movie_.SetDuration(3'725'400), Status::kOk);
  EXPECT_THAT(xml.GetText(), testing::HasSubstr("<RunLength>PT1H2M5S<"));
  EXPECT_EQ(ListChildren(movie_), "mvhd pssh meta ");
}

}  // namespace
