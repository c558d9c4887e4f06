/*
 * Tests the pair of streams that share one ring, where bytes given to the writer come out of the
 * reader in order, across the wrap too. Both ends have the same functions, so write_data on the
 * reader copies out of the ring.
 */
#include "api/ring_stream.h"

#include <gtest/gtest.h>

#include "support/byte_builder.h"

namespace {

TEST(RingStream, TheReaderSeesWhatTheWriterWasGiven) {
  EXPECT_EQ(mp4dmux_ring_stream_create(2, 3), nullptr);
  const auto pair = mp4dmux_ring_stream_create(8, 4);
  bufstream_tt* writer = &pair->writer;
  bufstream_tt* reader = &pair->reader;
  EXPECT_EQ(writer->get_block_size(writer), 3u);

  EXPECT_EQ(writer->write_data(writer, Text("abcdef").data(), 6), 6u);
  EXPECT_EQ(writer->get_space(writer), 2u);
  Bytes copy(7);
  // A read of more than is stored takes nothing, so the six bytes are still there for the next
  // call.
  EXPECT_EQ(reader->write_data(reader, copy.data(), 7), 0u);
  EXPECT_EQ(reader->write_data(reader, copy.data(), 6), 6u);
  EXPECT_EQ(First(copy, 6), Text("abcdef"));

  // Two of these lie at the end of the block and three at its start.
  std::ranges::copy(Text("ghijk"), writer->reserve(writer, 5));
  // Committing 9 is cut down to the 5 reserved, and likewise below for the reader.
  EXPECT_EQ(writer->commit(writer, 9), 5u);
  EXPECT_EQ(reader->get_space(reader), 5u);
  EXPECT_EQ(Copy({reader->reserve(reader, 5), 5}), Text("ghijk"));
  EXPECT_EQ(reader->commit(reader, 9), 5u);
}

TEST(RingStream, RecordsGoToTheReader) {
  const auto pair = mp4dmux_ring_stream_create(8, 4);
  bufstream_tt* receiver = nullptr;
  EXPECT_EQ(pair->writer.send_info(&pair->writer, 0, 7, &receiver, 0), 0u);
  // A record sent by the writer reaches the reader's own handler, whose return value comes back to
  // the sender; before this is set, the answer is 0.
  pair->reader.send_info = [](bufstream_tt* stream, uint32_t, uint32_t id, void* record, uint32_t) {
    *static_cast<bufstream_tt**>(record) = stream;
    return id;
  };
  EXPECT_EQ(pair->writer.send_info(&pair->writer, 0, 7, &receiver, 0), 7u);
  EXPECT_EQ(receiver, &pair->reader);
}

}  // namespace
