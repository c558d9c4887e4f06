#include "api/parse_loop.h"

#include "api/guard.h"
#include "api/instance.h"

namespace {

using State = mp4dmux_parser_tt::State;

// The last file may still grow, so a sample that its end cuts is left open. In front of another
// file such a sample is closed, so that none of that file's bytes join it.
void GoToNextFile(mp4dmux_parser_tt& parser) {
  const size_t next = parser.file_index + 1;
  if (next == parser.instance.files.size()) {
    parser.state = State::kEnded;
    return;
  }
  // A byte stream that fails to take the rest of the sample leaves the parser failed.
  if (Failed(parser.GetFile().demuxer->CloseCutSample(parser.file_parser))) return;
  const mp4dmux_file_entry_tt& file = parser.instance.files[next];
  if (Failed(file.demuxer->ResetParser(parser.file_parser))) {
    parser.instance.callbacks.Report("Unable to reset parser");
  }
  mp4dmux_set_read_position(parser, next, file.GetInfo().media_start, 0);
}

// Cuts the window to the media data and to the file's real end. Bytes below where the file has been
// found to end are not read for that.
Status FitWindow(const mp4dmux_file_entry_tt& file, mp4dmux_file_buffer_tt& buffer,
                 ParseWindow& window) {
  const uint64_t media_end = std::max(file.GetInfo().media_end, window.offset);
  window.size = std::min(window.size, media_end - window.offset);
  RETURN_IF_FAILED(buffer.ProbeEnd(file.size));
  if (window.offset + window.size <= std::min(file.size, buffer.GetEndSeen())) return Status::kOk;
  std::span<uint8_t> bytes;
  RETURN_IF_FAILED(buffer.Load(window.offset, static_cast<size_t>(window.size), 0, bytes));
  window.size = bytes.size();
  return Status::kOk;
}

// Offers the demuxer ever larger windows until it makes something of one. Where it refuses the one
// that no byte can follow, the file ends there, also if it has been cut short: kEndOfData.
Status OfferWindows(mp4dmux_parser_tt& parser, ParseWindow& window) {
  const mp4dmux_file_entry_tt& file = parser.GetFile();
  parser.delivery.read_position = file.first + window.offset;
  for (uint64_t offered = 0;; offered = window.size) {
    window.size = offered + kWindowStep;
    RETURN_IF_FAILED(FitWindow(file, *parser.buffer, window));
    const bool is_final = window.size == offered;
    const Status status = file.demuxer->PushData(parser.file_parser, window);
    if (status != Status::kOk || window.consumed != 0 || window.has_delivered) return status;
    if (is_final) return Status::kEndOfData;
  }
}

// Returns the bytes consumed. Without any, it has delivered an empty sample or one whose bytes lie
// behind, or gone on to another file, or the state has changed.
uint64_t mp4dmux_parse_step(mp4dmux_parser_tt& parser) {
  ParseWindow window = {.source = *parser.buffer, .offset = parser.offset};
  // An exception leaves a sample half delivered, from which only a seek recovers.
  parser.state = State::kFailed;
  const Status status = OfferWindows(parser, window);
  if (status == Status::kEndOfData) GoToNextFile(parser);
  if (status != Status::kOk) return 0;

  parser.offset += window.consumed;
  parser.state = State::kReading;
  return window.consumed;
}

bool PullSample(mp4dmux_parser_tt& parser, mp4dmux_sample_info_tt& record) {
  if (!parser.CheckAwake()) return false;
  DeliveryContext& delivery = parser.delivery;
  while (!delivery.has_parked_records && parser.state == State::kReading) {
    mp4dmux_parse_step(parser);
  }
  if (parser.state == State::kFailed) return false;
  const bool has_sample = std::exchange(delivery.has_parked_records, false);
  record = has_sample ? delivery.parked.info : mp4dmux_sample_info_tt{.end_of_stream = 1};
  return true;
}

}  // namespace

uint32_t mp4dmux_push_parser(mp4dmux_parser_tt& parser) {
  if (!parser.CheckAwake()) return MP4DMUX_FAILED;
  while (parser.state == State::kReading) {
    if (const uint64_t consumed = mp4dmux_parse_step(parser)) {
      return static_cast<uint32_t>(std::min<uint64_t>(consumed, MP4DMUX_FAILED - 1));
    }
  }
  return parser.state == State::kEnded ? 0 : MP4DMUX_FAILED;
}

uint32_t mp4dmux_pull_send_info(bufstream_tt* stream, uint32_t /*offset*/, uint32_t id,
                                void* record, uint32_t size) noexcept {
  auto* parser = stream ? static_cast<mp4dmux_parser_tt*>(stream->owner_context) : nullptr;
  const bool is_answered = Guard(parser, false, [&] {
    if (record && id == MP4DMUX_INFO_SAMPLE_TIME && size == sizeof(mp4dmux_sample_time_tt)) {
      *static_cast<mp4dmux_sample_time_tt*>(record) = parser->delivery.parked.time;
      return true;
    }
    return record && id == MP4DMUX_INFO_SAMPLE_INFO && size == sizeof(mp4dmux_sample_info_tt) &&
           PullSample(*parser, *static_cast<mp4dmux_sample_info_tt*>(record));
  });
  return is_answered ? 0 : MP4DMUX_FAILED;
}
