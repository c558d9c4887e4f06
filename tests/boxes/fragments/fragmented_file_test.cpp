/*
 * Holds the fragment boxes against real media in both directions. Files encoded by MakeMedia are
 * parsed box by box, and the positions, sizes and times worked out from the runs are compared with
 * the packets that ffprobe lists. The encryption boxes are checked against each other and against
 * a clear encoding. The last test goes the other way: it assembles a fragmented file from the
 * packets of a plain one and expects it to decode to the same pictures.
 */
#include <algorithm>

#include "boxes/entries/stream_description.h"
#include "boxes/fragments/auxiliary_information.h"
#include "boxes/fragments/movie_fragment.h"
#include "boxes/fragments/random_access.h"
#include "boxes/fragments/sample_defaults.h"
#include "boxes/fragments/sample_encryption.h"
#include "boxes/fragments/segment_index.h"
#include "boxes/movie.h"
#include "support/box_testing.h"
#include "support/media.h"

namespace {

// These are sample flags of the ISO base media format. Bit 0x10000 marks a non-sync sample, and
// the bits from 0x01000000 up tell whether the sample depends on others: 2 for no, 1 for yes.
constexpr uint32_t kSyncSample = 0x02000000;
constexpr uint32_t kNonSyncSample = 0x01010000;

std::string MakeVideo(const std::string& name, const std::string& options = "") {
  return MakeMedia(name, TestVideo() + " -c:v libx264 -pix_fmt yuv420p -bf 2 -g 10 " + options);
}

// Reads the first box of its type at or behind `offset`, and expects it to be written back as it
// came. Returns where it begins, or nothing.
std::optional<size_t> ReadNext(CMP4BaseAtom& box, ByteView file, size_t offset = 0) {
  // Searches for the four letters of the type rather than walking the box tree, so nested boxes
  // are found too. The caller's offset must lie close enough that the same letters do not turn up
  // earlier in other data.
  const auto type = std::ranges::search(file.subspan(offset), Text(FourCCToString(box.GetType())));
  if (type.begin() == file.end()) return std::nullopt;
  // The 32-bit size stands in front of the type, so the box begins 4 bytes before the match.
  const size_t start = type.begin() - file.begin() - 4;
  ExpectRoundTrip(box, Copy(file.subspan(start, LoadBigEndian<uint32_t>(&file[start]))));
  return start;
}

TEST(FragmentedFile, RunsGiveTheSamplesThatFfprobeFinds) {
  const std::string path =
      MakeVideo("fragment_boxes.mp4", "-movflags frag_keyframe+empty_moov+default_base_moof+dash");
  const Bytes file = LoadFile(path);
  const std::vector<Packet> packets = ProbePackets(path, "v:0");
  CMovieExtendsAtom movie_extends;
  CSegmentIndexAtom segment_index;
  CMovieFragmentRandomAccessAtom mfra;
  ASSERT_TRUE(ReadNext(movie_extends, file) && ReadNext(segment_index, file) &&
              ReadNext(mfra, file));

  // Runs on through all fragments, because the packets are one list for the whole file. The check
  // after the loop keeps an index without entries from passing by comparing nothing.
  size_t count = 0;
  for (const auto& entry : mfra.GetTracks().at(0)->GetEntries()) {
    CMovieFragmentAtom moof;
    const size_t start = ReadNext(moof, file, entry.moof_offset).value();
    const CTrackFragmentAtom& fragment = *moof.GetTrackFragments().at(0);
    // The fragment header's own defaults win, and those of "trex" for track 1 fill the gaps.
    const auto defaults = GetFragmentDefaults(*fragment.GetTrackFragmentHeader())
                              .Or(GetTrackExtendsDefaults(&movie_extends, 1));
    const CTrackFragmentRunAtom& run = *fragment.GetTrackRuns().at(0);
    // With default_base_moof the run's data offset counts from the first byte of its "moof". Each
    // sample then follows directly on the one before it.
    uint64_t position = start + run.GetDataOffset();
    // The fragment gives only the decode time of its first sample; later ones are the sum of the
    // durations before them.
    auto time = static_cast<int64_t>(fragment.GetDecodeTime()->GetBaseMediaDecodeTime());
    for (uint32_t i = 0; i < run.GetSampleCount(); ++i) {
      const Packet& packet = packets.at(count++);
      const TrackRunEntry sample = run.GetEntry(i);
      EXPECT_EQ(position, packet.position);
      EXPECT_EQ(defaults.ChooseSize(run, sample), packet.size);
      EXPECT_EQ(time, packet.dts);
      EXPECT_EQ(time + sample.sample_composition_time_offset, packet.pts);
      position += packet.size;
      time += defaults.ChooseDuration(run, sample).value();
    }
  }
  EXPECT_EQ(count, 25u);
}

TEST(EncryptedFile, RecordsAgreeWithTheirSizesOffsetAndSamples) {
  // 32 hex digits make the 16 bytes of an AES-128 key, and the same text serves as key ID.
  const std::string key(32, '7');
  const std::string path =
      MakeVideo("encryption_boxes.mp4", "-encryption_scheme cenc-aes-ctr -encryption_key " + key +
                                            " -encryption_kid " + key);
  const Bytes file = LoadFile(path);
  CSampleEncryptionAtom records;
  CSampleAuxInfoSizesAtom sizes;
  CSampleAuxiliaryInformationOffsetsAtom offsets;
  const size_t start = ReadNext(records, file).value();
  ASSERT_TRUE(ReadNext(sizes, file, start) && ReadNext(offsets, file, start));
  // The offset points at the first record, behind the box header (8 bytes), version and flags (4)
  // and the sample count (4).
  EXPECT_EQ(offsets.GetOffset(0), start + 16);

  // The same video without encryption gives the expected sizes, since counter mode does not change
  // the length of a sample.
  const std::vector<Packet> packets = ProbePackets(MakeVideo("clear_boxes.mp4"), "v:0");
  ASSERT_EQ(records.GetSampleCount(), packets.size());
  for (uint32_t i = 0; i < packets.size(); ++i) {
    const auto subsamples = records.GetSample(i).value().subsamples;
    // A record is an 8-byte IV, a 2-byte subsample count and 6 bytes for each subsample: 2 for the
    // clear length and 4 for the encrypted one. Two subsamples thus make 22 bytes.
    EXPECT_EQ(sizes.GetSampleInfoSize(i), 8 + 2 + 6 * subsamples.size());
    uint32_t size = 0;
    for (const auto& [clear, encrypted] : subsamples) size += clear + encrypted;
    // The clear and encrypted parts together must cover the sample without a gap.
    EXPECT_EQ(size, packets[i].size);
  }
}

// A "moof" and its "mdat" for packets of `source`, whose times are in frames of 512 ticks.
Bytes BuildFragment(uint32_t number, std::span<const Packet> packets, ByteView source) {
  // Turns 512 ticks for a frame into 1000, so 1536 becomes 3 frames and then 3000. This fits the
  // time scale of 25000 that the movie is given at 25 frames a second.
  const auto ticks = [](int64_t source_ticks) { return source_ticks / 512 * 1000; };
  CMovieFragmentAtom moof;
  for (const FourCC type : {"mfhd"_4cc, "traf"_4cc}) EXPECT_EQ(moof.CreateChild(type), Status::kOk);
  moof.GetMovieFragmentHeader()->SetSequenceNumber(number);
  CTrackFragmentAtom& fragment = *moof.GetTrackFragment(0);
  for (const FourCC type : {"tfhd"_4cc, "tfdt"_4cc, "trun"_4cc}) {
    EXPECT_EQ(fragment.CreateChild(type), Status::kOk);
  }
  fragment.GetTrackFragmentHeader()->SetTrackId(1);
  fragment.GetTrackFragmentHeader()->SetDefaultSampleFlags(kNonSyncSample);
  fragment.GetDecodeTime()->SetBaseMediaDecodeTime(ticks(packets.front().dts));
  CTrackFragmentRunAtom& run = *fragment.GetTrackRun(0);
  // Overrides the header's default for the first sample alone, as each fragment starts with a key
  // frame.
  run.SetFirstSampleFlags(kSyncSample);
  Bytes data;
  for (const Packet& packet : packets) {
    run.AddEntry({1000, packet.size, 0, static_cast<int32_t>(ticks(packet.pts - packet.dts))});
    data = Join(data, source.subspan(packet.position, packet.size));
  }
  moof.PrepareForWrite();
  // The offset field must exist before the box is measured, because it adds 4 bytes to the run.
  // The first call puts it there with a dummy value; the second stores the real one, which is the
  // size of "moof" plus the 8-byte header of "mdat". PrepareForWrite comes before both, since
  // folding changes the size as well.
  EXPECT_EQ(fragment.SetDataOffsets(0), Status::kOk);
  EXPECT_EQ(fragment.SetDataOffsets(WriteBox(moof).size() + 8), Status::kOk);
  return Join(WriteBox(moof), Box("mdat", data));
}

TEST(FragmentedFile, OneThatIsWrittenPlays) {
  const std::string source = MakeVideo("clear_boxes.mp4");
  const Bytes source_bytes = LoadFile(source);
  const std::vector<Packet> packets = ProbePackets(source, "v:0");
  // 400'000 units of 100 ns are 40 ms, one frame at 25 frames a second.
  StreamDescription stream{.codec = "h264"_4cc, .rate = 25, .frame_duration_100ns = 400'000};
  stream.configuration = LoadFile(MakeMedia("clear_boxes.h264", "-i " + source + " -c copy"));
  stream.width = 160;
  stream.height = 96;

  CMP4MovieAtom movie;
  ASSERT_EQ(movie.Init(), Status::kOk);
  ASSERT_EQ(movie.AddTrackFromRecord(1, stream), Status::kOk);
  ASSERT_EQ(movie.SetTrackTimeScale(1, 25000), Status::kOk);
  ASSERT_EQ(movie.UpdateDurations(), Status::kOk);
  ASSERT_EQ(movie.CreateChild("mvex"_4cc), Status::kOk);
  ASSERT_EQ(movie.GetMovieExtends()->CreateChild("trex"_4cc), Status::kOk);
  // The fragments carry track ID 1, so their defaults must be filed under the same ID.
  movie.GetMovieExtends()->GetTrackExtends().back()->SetTrackId(1);
  CMovieFragmentRandomAccessAtom mfra;
  ASSERT_EQ(mfra.Init(), Status::kOk);
  mfra.GetTracks().front()->SetTrackId(1);

  Bytes file = Join(Box("ftyp", Text("iso6"), U32(0)), WriteBox(movie));
  uint32_t number = 0;
  for (auto first = packets.begin(); first != packets.end();) {
    // The search starts behind `first`, which is itself a key packet and would otherwise end its
    // own fragment at once. With key packets at 0 and 10, the first fragment holds packets 0 to 9.
    const auto end = std::ranges::find(first + 1, packets.end(), true, &Packet::is_key);
    // Must come before the join: file.size() is still the offset at which the next "moof" will
    // begin. The three ones name the first track fragment, run and sample, counted from 1.
    mfra.GetTracks().front()->AddEntry({first->pts / 512 * 1000ull, file.size(), 1, 1, 1});
    file = Join(file, BuildFragment(++number, {first, end}, source_bytes));
    first = end;
  }
  const std::string path = SaveFile("fragmented.mp4", Join(file, WriteBox(mfra)));

  EXPECT_EQ(ProbeStream(path, "v:0", "codec_name,width,height,r_frame_rate,duration"),
            "h264,160,96,25/1,1.000000");
  EXPECT_EQ(DecodedChecksum(path, "v:0"), DecodedChecksum(source, "v:0"));
}

}  // namespace
