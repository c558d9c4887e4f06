#include "api/parser.h"

#include "api/guard.h"
#include "api/instance.h"
#include "demux/times.h"

namespace {

constexpr uint32_t kWindowStep = 16384;
// Few system calls, of bytes that are still in the cache when they are delivered.
constexpr uint32_t kLargestRead = 128 << 10;

// The size that the read buffer needs beside one window.
uint64_t GetSampleRoom(const mp4dmux_instance_tt& instance, uint32_t requested) {
  uint64_t room = requested;
  for (const mp4dmux_file_entry_tt& file : instance.files) {
    for (const TrackFileInfo& track : file.GetInfo().tracks) {
      room = std::max<uint64_t>(room, track.largest_sample);
    }
  }
  if (room != 0) return room;
  for (const auto& stream : instance.GetStreams()) room += stream.info.video_bit_rate / 8;
  return room != 0 ? room : kDefaultOpenBufferSize;
}

struct PlaceInList {
  size_t file_index = 0;
  uint64_t samples_before = 0;
};

std::optional<PlaceInList> FindFileOfSample(const mp4dmux_instance_tt& instance, uint32_t track_id,
                                            uint64_t sample) {
  for (PlaceInList place; place.file_index < instance.files.size(); ++place.file_index) {
    const mp4dmux_stream_entry_tt* stream = instance.files[place.file_index].FindStream(track_id);
    const uint64_t count = stream ? stream->own_sample_count : 0;
    if (sample - place.samples_before < count) return place;
    place.samples_before += count;
  }
  return std::nullopt;
}

void WriteSeekResult(const SeekRequest& request, uint32_t samples_before,
                     mp4dmux_seek_info_tt& info) {
  info.key_sample = samples_before + request.key_frame.sample_number;
  info.key_decode_number = samples_before + request.key_frame.decode_number;
  info.key_start_ticks = TruncateToTicks(request.key_frame.start_100ns);
  info.found_sample = samples_before + request.found.sample_number;
  info.found_decode_number = samples_before + request.found.decode_number;
  info.found_start_ticks = TruncateToTicks(request.found.start_100ns);
}

}  // namespace

mp4dmux_parser_tt::mp4dmux_parser_tt(mp4dmux_instance_tt& instance,
                                     const mp4dmux_parser_settings& settings)
    : instance_(instance),
      options_{.start_code_form = settings.start_code_form != 0,
               .adts_headers = settings.adts_headers != 0,
               .amr_header = settings.amr_header != 0},
      delivery_{.callbacks = instance.callbacks,
                .converts_pcm = settings.convert_pcm != 0,
                .parks_records = settings.pull_mode != 0},
      deliverers_(instance.callbacks) {}

mp4dmux_parser_tt::~mp4dmux_parser_tt() {
  ReturnPullStream();
  for (const mp4dmux_file_entry_tt& file : instance_.files) {
    static_cast<void>(file.demuxer->FreeParser(file_parser_));
  }
}

bool mp4dmux_parser_tt::Init(mp4dmux_parser_settings& settings) {
  const mp4dmux_callbacks_tt& callbacks = instance_.callbacks;
  const size_t count = instance_.GetStreams().size();
  if (!HasMemoryFor([&] { deliverers_.assign(count, MP4DataDeliverer(delivery_)); })) {
    return callbacks.Fail("Unable to allocate %d bytes for parser",
                          static_cast<int>(count * sizeof(MP4DataDeliverer)));
  }
  if (!CreateBuffer(settings) || !OpenListFile(0) || !CreateFileParsers()) return false;
  for (int32_t stream = 0; stream < instance_.GetStreamCount(); ++stream) {
    if (!AttachDeliverer(stream)) {
      return callbacks.Fail("Unable to attach dummy deliverer to stream %d", stream);
    }
  }
  return true;
}

bool mp4dmux_parser_tt::CreateBuffer(mp4dmux_parser_settings& settings) {
  const uint32_t requested = settings.buffer_size;
  const uint64_t size = std::min<uint64_t>(GetSampleRoom(instance_, requested) + kWindowStep,
                                           std::numeric_limits<uint32_t>::max());
  settings.buffer_size = static_cast<uint32_t>(size);

  // A sample may claim any size, so memory is taken only for what the input could hold.
  const uint64_t backed = std::max<uint64_t>(instance_.file_info.total_size, requested);
  const uint32_t largest_read = std::max(requested, kLargestRead);
  const uint64_t capacity = std::max<uint64_t>(std::min(size, backed + kWindowStep), largest_read);
  buffer_ = mp4dmux_file_buffer_tt::Create(instance_.callbacks, capacity, largest_read);
  return buffer_ || instance_.callbacks.Fail("Unable to create a bitstream buffer");
}

bool mp4dmux_parser_tt::CreateFileParsers() {
  for (const mp4dmux_file_entry_tt& file : instance_.files) {
    int number = 0;
    if (Failed(file.demuxer->NewParser(options_, number))) {
      return instance_.callbacks.Fail("Unable to create an mp4 parser");
    }
    if (file_parser_ == 0) file_parser_ = number;
    if (number != file_parser_) {
      static_cast<void>(file.demuxer->FreeParser(number));
      return instance_.callbacks.Fail("Mismatched parser number");
    }
  }
  return true;
}

bool mp4dmux_parser_tt::AttachDeliverer(int32_t stream) {
  const uint32_t track_id = instance_.GetStreams()[stream].format.stream_id;
  return std::ranges::all_of(instance_.files, [&](const mp4dmux_file_entry_tt& file) {
    return !Failed(file.demuxer->AttachDeliverer(file_parser_, track_id, &deliverers_[stream]));
  });
}

bool mp4dmux_parser_tt::CheckStream(int32_t stream) const {
  return instance_.HasStream(stream) ||
         instance_.callbacks.Fail("Invalid stream number, range is 0 .. %d",
                                  instance_.GetStreamCount() - 1);
}

bool mp4dmux_parser_tt::CheckAwake() const {
  return !is_asleep_ || instance_.callbacks.Fail("Sleep mode is active");
}

bool mp4dmux_parser_tt::AddStream(const mp4dmux_stream_settings& settings) {
  const mp4dmux_callbacks_tt& callbacks = instance_.callbacks;
  const int32_t stream = settings.stream;
  bufstream_tt* output = settings.bufstream;
  if (!CheckStream(stream)) return false;
  if (pull_stream_) return callbacks.Fail("Only one stream is allowed in pull mode");
  if (!output) return callbacks.Fail("Invalid info bufstream field");
  if (!AttachDeliverer(stream)) {
    return callbacks.Fail("Unable to attach mp4 deliverer to stream %d", stream);
  }
  deliverers_[stream].Bind(output);
  if (!delivery_.parks_records) return true;

  pull_stream_ = {stream, std::exchange(output->send_info, PullSendInfo),
                  std::exchange(output->owner_context, this)};
  mp4dmux_seek_info_tt start = {.stream = stream};
  if (Guard(this, false, [&] { return Seek(start); })) return true;
  RemoveStream(stream);
  return false;
}

bool mp4dmux_parser_tt::RemoveStream(int32_t stream) {
  if (!CheckStream(stream)) return false;
  if (pull_stream_ && pull_stream_->stream == stream) ReturnPullStream();
  deliverers_[stream].Bind(nullptr);
  return true;
}

void mp4dmux_parser_tt::ReturnPullStream() {
  if (!pull_stream_) return;
  bufstream_tt& output = *deliverers_[pull_stream_->stream].GetStream();
  output.send_info = pull_stream_->send_info;
  output.owner_context = pull_stream_->owner_context;
  pull_stream_.reset();
}

const mp4dmux_file_entry_tt& mp4dmux_parser_tt::GetFile() const {
  return instance_.files[file_index_];
}

bool mp4dmux_parser_tt::OpenListFile(size_t file_index) {
  buffer_->Detach();
  file_index_ = file_index;
  const mp4dmux_file_entry_tt& file = GetFile();
  for (size_t i = 0; i < deliverers_.size(); ++i) {
    deliverers_[i].SetStreamEntry(file.FindStream(instance_.GetStreams()[i].format.stream_id));
  }
  buffer_->Attach(instance_.access.Open(file.GetName()), file.GetInfo().media_end);
  return buffer_->GetFile() != nullptr;
}

// Reads `size` bytes there at once, so that a file that cannot be read says so now.
bool mp4dmux_parser_tt::SetReadPosition(size_t file_index, uint64_t offset, size_t size) {
  state_ = State::kFailed;
  const mp4dmux_file_entry_tt& file = instance_.files[file_index];
  if (instance_.files.size() > 1 && offset > file.size) {
    return instance_.callbacks.Fail("Unable to find position in file list", file.first + offset);
  }
  if ((file_index != file_index_ || !buffer_->GetFile()) && !OpenListFile(file_index)) return false;
  offset_ = offset;
  if (Failed(buffer_->Restart(offset, size))) return false;
  state_ = State::kReading;
  return true;
}

void mp4dmux_parser_tt::GoToNextFile() {
  const size_t next = file_index_ + 1;
  if (next == instance_.files.size()) {
    state_ = State::kEnded;
    return;
  }
  const mp4dmux_file_entry_tt& file = instance_.files[next];
  if (Failed(file.demuxer->ResetParser(file_parser_))) {
    instance_.callbacks.Report("Unable to reset parser");
  }
  SetReadPosition(next, file.GetInfo().media_start, 0);
}

// Cuts the window to the media data and to the file's real end. Bytes below the size that the file
// is known to have are not read for that.
Status mp4dmux_parser_tt::FitWindow(ParseWindow& window) {
  const mp4dmux_file_entry_tt& file = GetFile();
  const uint64_t media_end = std::max(file.GetInfo().media_end, window.offset);
  window.size = std::min(window.size, media_end - window.offset);
  if (window.offset + window.size <= std::min(file.size, buffer_->GetEndSeen())) return Status::kOk;
  std::span<uint8_t> bytes;
  RETURN_IF_FAILED(buffer_->Load(window.offset, static_cast<size_t>(window.size), bytes));
  window.size = bytes.size();
  return Status::kOk;
}

// Offers the demuxer ever larger windows until it makes something of one, or has refused the final.
Status mp4dmux_parser_tt::Parse(ParseWindow& window) {
  IMP4Demuxer& demuxer = *GetFile().demuxer;
  delivery_.read_position = GetFile().first + window.offset;
  for (uint64_t offered = 0; !window.is_final; offered = window.size) {
    window.size = offered + kWindowStep;
    RETURN_IF_FAILED(FitWindow(window));
    window.is_final = window.size == offered;
    const Status status = demuxer.PushData(file_parser_, window);
    if (status != Status::kOk || window.consumed != 0 || window.has_delivered) return status;
  }
  return window.offset >= GetFile().GetInfo().media_end ? Status::kEndOfData : Status::kOk;
}

// Returns the bytes consumed. Without any, it has delivered an empty sample or gone on to another
// file, or the state has changed.
uint64_t mp4dmux_parser_tt::ParseStep() {
  ParseWindow window = {.source = *buffer_, .offset = offset_};
  // An exception leaves a sample half delivered, from which only a seek recovers.
  state_ = State::kFailed;
  const Status status = Parse(window);
  if (status == Status::kEndOfData) {
    GoToNextFile();
  } else if (status == Status::kOk) {
    offset_ += window.consumed;
    const bool is_cut_off = window.consumed == 0 && !window.has_delivered;
    state_ = is_cut_off ? State::kEnded : State::kReading;
  }
  return status == Status::kOk ? window.consumed : 0;
}

uint32_t mp4dmux_parser_tt::Push() {
  if (!CheckAwake()) return MP4DMUX_FAILED;
  while (state_ == State::kReading) {
    if (const uint64_t consumed = ParseStep()) {
      return static_cast<uint32_t>(std::min<uint64_t>(consumed, MP4DMUX_FAILED - 1));
    }
  }
  return state_ == State::kEnded ? 0 : MP4DMUX_FAILED;
}

uint32_t mp4dmux_parser_tt::PullSendInfo(bufstream_tt* stream, uint32_t /*offset*/, uint32_t id,
                                         void* record, uint32_t size) noexcept {
  auto* parser = stream ? static_cast<mp4dmux_parser_tt*>(stream->owner_context) : nullptr;
  const bool is_answered = Guard(parser, false, [&] {
    if (record && id == MP4DMUX_INFO_SAMPLE_TIME && size == sizeof(mp4dmux_sample_time_tt)) {
      *static_cast<mp4dmux_sample_time_tt*>(record) = parser->delivery_.parked.time;
      return true;
    }
    return record && id == MP4DMUX_INFO_SAMPLE_INFO && size == sizeof(mp4dmux_sample_info_tt) &&
           parser->PullSample(*static_cast<mp4dmux_sample_info_tt*>(record));
  });
  return is_answered ? 0 : MP4DMUX_FAILED;
}

bool mp4dmux_parser_tt::PullSample(mp4dmux_sample_info_tt& record) {
  if (!CheckAwake()) return false;
  while (!delivery_.has_parked_records && state_ == State::kReading) ParseStep();
  if (state_ == State::kFailed) return false;
  const bool has_sample = std::exchange(delivery_.has_parked_records, false);
  record = has_sample ? delivery_.parked.info : mp4dmux_sample_info_tt{.end_of_stream = 1};
  return true;
}

bool mp4dmux_parser_tt::Seek(mp4dmux_seek_info_tt& info) {
  const mp4dmux_callbacks_tt& callbacks = instance_.callbacks;
  if (!instance_.HasStream(info.stream)) return callbacks.Fail("Invalid stream number");
  if (!CheckAwake()) return false;
  const mp4dmux_stream_format_tt& format = instance_.GetStreams()[info.stream].format;
  const auto sample = static_cast<uint64_t>(info.sample);
  if (info.sample < 0 || sample >= format.sample_count)
    return callbacks.Fail("Invalid seek sample");
  const std::optional<PlaceInList> place = FindFileOfSample(instance_, format.stream_id, sample);
  if (!place) return callbacks.Fail("Invalid sample number");

  SeekRequest request = {.track_id = format.stream_id,
                         .sample = sample - place->samples_before,
                         .seconds = info.time_seconds,
                         .is_forward = info.next_key_frame != 0,
                         .is_at_sample = info.at_sample != 0};
  IMP4Demuxer& demuxer = *instance_.files[place->file_index].demuxer;
  if (info.next_key_frame != 0 || info.previous_key_frame != 0) {
    if (Failed(demuxer.FindKeyFrame(file_parser_, request))) return false;
  } else {
    if (Failed(demuxer.Seek(file_parser_, request))) return callbacks.Fail("Unable to find sample");
    delivery_.has_parked_records = false;
    const SeekRequest::Sample& target = request.is_at_sample ? request.found : request.key_frame;
    if (!SetReadPosition(place->file_index, target.offset, target.size)) return false;
  }
  WriteSeekResult(request, static_cast<uint32_t>(place->samples_before), info);
  return true;
}

void mp4dmux_parser_tt::Sleep() {
  if (instance_.access.IsSplitter()) return;
  buffer_->Sleep();
  delivery_.has_parked_records = false;  // They may point into the buffer.
  is_asleep_ = true;
}

bool mp4dmux_parser_tt::Wake() {
  if (!is_asleep_) return true;
  std::unique_ptr<InputFile> file = instance_.access.Open(GetFile().GetName());
  if (!file || !buffer_->Wake(std::move(file))) return false;
  is_asleep_ = false;
  return true;
}

void mp4dmux_parser_tt::ForgetFilePosition() {
  if (InputFile* file = buffer_->GetFile()) file->ForgetPosition();
}
