/*
 * Writes each piece to the bound byte stream and then sends its time record; Bind has to come
 * first, or Deliver answers kInvalidArgument.
 */
#include "demux/push/buf_deliverer.h"

#include "demux/output_stream.h"
#include "demux/times.h"

void CBufDeliverer::Bind(bufstream_tt& stream, const mp4dmux_callbacks_tt& callbacks) {
  // Both families ask a stream that is added, though here every answer means direct writing.
  GetBlockSize(stream);
  stream_ = &stream;
  callbacks_ = &callbacks;
  // A newly bound stream counts as not begun until its first piece, whatever the one before it
  // received.
  has_begun_ = false;
}

Status CBufDeliverer::Deliver(const SamplePiece& piece) {
  if (!stream_) return Status::kInvalidArgument;
  // Set before the write, so a piece whose record is refused counts too.
  has_begun_ = true;
  mp4dmux_sample_time_tt time = {
      .start_ticks = TruncateToTicks(static_cast<double>(piece.start_100ns)),
      .end_ticks = TruncateToTicks(static_cast<double>(piece.end_100ns)),
      .size = static_cast<uint32_t>(piece.data.size())};
  WriteToStream(*stream_, piece.data, *callbacks_);
  return static_cast<Status>(SendRecord(*stream_, MP4DMUX_INFO_SAMPLE_TIME, time));
}

bool CBufDeliverer::WantsData() const { return stream_ && HasSpace(*stream_); }
