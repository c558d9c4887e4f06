/*
 * Compares the sample tables of generated movies with the packets that ffprobe lists for them.
 * ReadMovie() passes over the boxes in front of the movie box and reads that one; ExpectSamples()
 * then walks a track's table in step with the packets. Both use fatal assertions, which leave only
 * the function they stand in.
 */
#include "boxes/movie.h"
#include "boxes/sample_table.h"
#include "support/box_testing.h"
#include "support/media.h"

namespace {

void ReadMovie(CMP4MovieAtom& movie, const Bytes& file) {
  CMP4BaseStream stream(file);
  CMP4BaseAtom header;
  while (header.Read(stream) == Status::kOk && header.GetType() != "moov"_4cc) {
    // Reading the header has already consumed part of the box, so only the remainder is skipped.
    ASSERT_EQ(stream.Skip(header.GetSize() - header.GetBytesRead()), Status::kOk);
  }
  ASSERT_EQ(movie.ReadBody(header, stream), Status::kOk);
}

void ExpectSamples(CMP4SampleTableAtom& table, const std::vector<Packet>& packets) {
  ASSERT_TRUE(table.IsSupported());
  ASSERT_EQ(table.GetSampleCount(), packets.size());
  CMP4CompositionTimeToSampleAtom* composition = table.GetCompositionTimeToSample();
  uint64_t sync_offset = 0;
  int64_t decoding_time = 0;
  for (const Packet& packet : packets) {
    SCOPED_TRACE(packet.position);
    // The expected sync offset stays at the latest key packet until another one comes.
    if (packet.is_key) sync_offset = packet.position;
    SampleInfo info;
    ASSERT_EQ(table.GetNextSampleInfo(info), Status::kOk);
    ASSERT_EQ(info.offset, packet.position);
    ASSERT_EQ(info.size, packet.size);
    ASSERT_EQ(info.duration, packet.duration);
    ASSERT_EQ(info.sync_offset, sync_offset);
    // The presentation time is the sum of the earlier durations plus the composition offset.
    // GetNextOffset() moves on by one sample, so it must be called once for each packet.
    ASSERT_EQ(decoding_time + (composition ? composition->GetNextOffset() : 0), packet.pts);
    decoding_time += info.duration;
  }
}

TEST(SampleTable, AgreesWithFfprobeOnEverySample) {
  const std::pair<const char*, const char*> files[] = {
      {"tables_avc.mp4", "-c:v libx264 -bf 3 -g 24 -c:a aac"},
      {"tables_mpeg4.mov", "-c:v mpeg4 -bf 2 -g 15 -c:a ac3 -movflags +faststart"},
  };
  for (const auto& [name, codecs] : files) {
    SCOPED_TRACE(name);
    const std::string path = MakeMedia(
        name, TestVideo("160x96", "30000/1001", 4) + " " + TestAudio(48000, 4) + " " + codecs);
    CMP4MovieAtom movie;
    // Without this wrapper, a fatal failure in the helper would not stop the test before it uses
    // the tracks.
    ASSERT_NO_FATAL_FAILURE(ReadMovie(movie, LoadFile(path)));
    ASSERT_EQ(movie.GetTracks().size(), 2u);
    ExpectSamples(*movie.GetTracks()[0]->GetSampleTable(), ProbePackets(path, "v:0"));
    ExpectSamples(*movie.GetTracks()[1]->GetSampleTable(), ProbePackets(path, "a:0"));
  }
}

}  // namespace
