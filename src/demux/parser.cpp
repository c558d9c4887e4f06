/*
 * Passes each request to the stream of the named track and keeps the dispatcher's position and
 * routes in step with the streams.
 */
#include "demux/parser.h"

Status CMP4Parser::AttachDeliverer(uint32_t track_id, IMP4DataDeliverer* deliverer) {
  demux_mp4::CStreamInfoBase* stream = streams_.FindById(track_id);
  if (!stream) return Status::kInvalidArgument;
  stream->AttachDeliverer(deliverer);
  dispatcher_.AbandonSampleOf(stream->GetTrack());
  return Status::kOk;
}

Status CMP4Parser::Seek(SeekRequest& request) {
  demux_mp4::CStreamInfoBase* stream = streams_.FindById(request.track_id);
  if (!stream) return Status::kInvalidArgument;
  // A failed seek returns here, before the other streams and the dispatcher are touched.
  RETURN_IF_FAILED(request.is_start ? stream->GoToStart(request) : stream->Seek(request));
  streams_.RewindActiveStreams();
  stream->Rewind();
  dispatcher_.SetPosition(stream->GetTrack(), stream->GetPosition());
  return Status::kOk;
}

Status CMP4Parser::FindKeyFrame(SeekRequest& request) {
  demux_mp4::CStreamInfoBase* stream = streams_.FindById(request.track_id);
  return stream ? stream->FindKeyFrame(request) : Status::kInvalidArgument;
}

void CMP4Parser::Reset() {
  dispatcher_.Rewind();
  streams_.RewindAll();
}

void CMP4Parser::Clear() {
  dispatcher_.ResetConfigState();
  // Routes hold plain pointers to the streams, so they are dropped before streams_ lets go of
  // them.
  dispatcher_.ForgetStreams();
  streams_.Clear();
}
