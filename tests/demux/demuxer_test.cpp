// What the two demuxers can do beyond that which the exported functions ask of them.

#include "demux/demuxer.h"

#include "demux/push/push_demuxer.h"
#include "support/box_testing.h"
#include "support/movie_builder.h"

namespace {

// Copies each piece, so the comparison at the end does not depend on how long the demuxer keeps
// its buffers.
struct Pieces final : IMP4DataDeliverer {
  Status Deliver(const SamplePiece& piece) override {
    all.push_back(Copy(piece.data));
    return Status::kOk;
  }
  bool WantsData() const override { return true; }
  bool HasBegun() const override { return !all.empty(); }

  std::vector<Bytes> all;
};

// Serves one block of bytes through both interfaces. Seek has nothing to do because reads carry
// their position. Nothing checks ranges, so callers must stay within the file, and Load lends a
// view that is valid only while this object lives and its bytes are not resized.
struct FileInMemory final : IMP4DataReader, IMediaSource {
  explicit FileInMemory(Bytes file) : bytes(std::move(file)) {}
  uint64_t GetSize() const override { return bytes.size(); }
  Status Seek(uint64_t) override { return Status::kOk; }
  Status ReadAt(std::span<uint8_t> buffer, uint64_t position, size_t& got) override {
    got = buffer.size();
    std::copy_n(&bytes[position], got, buffer.begin());
    return Status::kOk;
  }
  Status Load(uint64_t offset, size_t size, uint64_t, std::span<uint8_t>& loaded) override {
    loaded = std::span(bytes).subspan(offset, size);
    return Status::kOk;
  }
  size_t GetCapacity() const override { return bytes.size(); }

  Bytes bytes;
};

const std::vector<TrackSample> kSamples = CountedSamples(2);

TEST(Demuxer, ParsersThatAreResetPassEverySampleOver) {
  FileInMemory file(MovieFile({AacTrack(kSamples)}));
  const auto demuxer = CreateMP4Demuxer();
  int parser = 0;
  Pieces pieces;
  ASSERT_EQ(demuxer->Open(file), Status::kOk);
  ASSERT_EQ(demuxer->NewParser({}, parser), Status::kOk);
  ASSERT_EQ(demuxer->AttachDeliverer(parser, 1, &pieces), Status::kOk);
  ParseWindow first = {.source = file, .size = file.GetSize()};
  ASSERT_EQ(demuxer->PushData(parser, first), Status::kOk);

  // From here the parser still consumes what it is given, all 10 bytes of the next window, but
  // delivers none of it and accepts no new deliverer.
  demuxer->ResetAllParsers();
  ParseWindow second = {.source = file, .offset = first.consumed, .size = 10};
  EXPECT_EQ(demuxer->PushData(parser, second), Status::kOk);
  EXPECT_EQ(second.consumed, 10u);
  EXPECT_EQ(pieces.all, DataOf({kSamples[0]}));
  EXPECT_EQ(demuxer->AttachDeliverer(parser, 1, &pieces), Status::kInvalidArgument);
  EXPECT_EQ(demuxer->FreeParser(33), Status::kInvalidArgument);
}

TEST(PushDemuxer, TakesMediaDataFromAStreamAndGivesItUpOnReset) {
  const Bytes file = MovieFile({AacTrack(kSamples)});
  // The last 20 bytes are the two samples of 10 bytes each, so the head ends where the media data
  // starts.
  const ByteView head = ByteView(file).first(file.size() - 20);
  const auto demuxer = CreateDemuxerPush();
  Pieces pieces;
  demuxer->PushData(head);
  EXPECT_EQ(Copy(demuxer->GetDecoderSpecificInfoByTrack(1)), Hex("11 90"));
  ASSERT_TRUE(demuxer->AttachDeliverer(1, &pieces));
  // The first push stopped at GetPosition, with the movie box known. The deliverer had to be
  // attached before the remainder goes in, and the caller offers again what was not taken.
  demuxer->PushData(head.subspan(demuxer->GetPosition()));

  // 15 bytes are one whole sample and half of the next. Only the whole one is taken, which leaves
  // 5.
  CMP4BaseStream stream(ByteView(file).subspan(head.size(), 15));
  EXPECT_EQ(demuxer->DeliverStreamRest(stream), Status::kOk);
  EXPECT_EQ(stream.GetBytesLeft(), 5u);

  demuxer->Reset();
  demuxer->PushData(Box("free", Zeros(12)));
  // The position runs on across the reset: 10 bytes of the sample and 20 of the free box, 8 for
  // its header and 12 of content.
  EXPECT_EQ(demuxer->GetPosition(), head.size() + 30);
  EXPECT_EQ(pieces.all, DataOf({kSamples[0]}));
}

}  // namespace
