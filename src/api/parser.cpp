/*
 * Builds a parser and keeps it tied to the file it reads. A parser has one read buffer, one
 * deliverer for each stream of the first file, and a parser of the same number in each file's
 * demuxer, so moving to another file changes the buffer's source and the stream entries but not
 * the deliverers. mp4dmux_init_parser must succeed before streams are added. In pull mode, adding
 * a stream borrows the application's byte stream by swapping its callback and owner, which are put
 * back later.
 */
#include "api/parser.h"

#include "api/guard.h"
#include "api/instance.h"
#include "api/parse_loop.h"
#include "api/seek.h"

namespace {

// Few system calls, of bytes that are still in the cache when they are delivered.
constexpr uint32_t kLargestRead = 256 << 10;

// The size that the read buffer needs beside one window.
uint64_t GetSampleRoom(const mp4dmux_instance_tt& instance, uint32_t requested) {
  // Takes the largest sample of any track in any file, or the requested size if that is larger.
  // With neither, one second of the streams' video is used: 8,000,000 bits a second give 1,000,000
  // bytes. Without a bit rate, the default remains.
  uint64_t room = requested;
  for (const mp4dmux_file_entry_tt& file : instance.files) {
    for (const TrackFileInfo& track : file.GetInfo().tracks) {
      room = std::max<uint64_t>(room, track.largest_sample);
    }
  }
  if (room != 0) return room;
  for (const auto& stream : instance.GetStreams()) room += stream.info.video_bit_rate / 8;
  return room != 0 ? room : kDefaultBufferSize;
}

bool CreateBuffer(mp4dmux_parser_tt& parser, mp4dmux_parser_settings& settings) {
  const mp4dmux_instance_tt& instance = parser.instance;
  const uint32_t requested = settings.buffer_size;
  const uint64_t size = std::min<uint64_t>(GetSampleRoom(instance, requested) + kWindowStep,
                                           std::numeric_limits<uint32_t>::max());
  // The caller is told the full size, though the buffer made below may be smaller.
  settings.buffer_size = static_cast<uint32_t>(size);

  // A sample may claim any size, so memory is taken only for what the input could hold.
  const uint64_t backed = std::max<uint64_t>(instance.file_info.total_size, requested);
  const uint32_t largest_read = std::max(requested, kLargestRead);
  // With 1,000,000 bytes of input, nothing requested and a sample that claims 1 GB, the capacity
  // is 1,000,000 plus one window step. It never falls below one largest read.
  const uint64_t capacity = std::max<uint64_t>(std::min(size, backed + kWindowStep), largest_read);
  parser.buffer = mp4dmux_file_buffer_tt::Create(instance.callbacks, capacity, largest_read);
  return parser.buffer || instance.callbacks.Fail("Unable to create a bitstream buffer");
}

bool CreateFileParsers(mp4dmux_parser_tt& parser, const mp4dmux_parser_settings& settings) {
  ParserOptions options = {.start_code_form = settings.start_code_form != 0,
                           .adts_headers = settings.adts_headers != 0,
                           .amr_header = settings.amr_header != 0};
  for (const mp4dmux_file_entry_tt& file : parser.instance.files) {
    options.continues_streams = &file != &parser.instance.files.front();
    int number = 0;
    if (Failed(file.demuxer->NewParser(options, number))) {
      return parser.instance.callbacks.Fail("Unable to create an mp4 parser");
    }
    // 0 stands for no number yet. The other files must give the first one's number, since
    // file_parser alone addresses the parser in each demuxer.
    if (parser.file_parser == 0) parser.file_parser = number;
    if (number != parser.file_parser) {
      // The destructor frees only the number in file_parser, so this one must be freed here.
      static_cast<void>(file.demuxer->FreeParser(number));
      return parser.instance.callbacks.Fail("Mismatched parser number");
    }
  }
  return true;
}

// Ties one deliverer to the same track id in each file. The demuxers get its address, so the
// deliverers must not be resized after mp4dmux_init_parser.
bool AttachDeliverer(mp4dmux_parser_tt& parser, int32_t stream) {
  const uint32_t track_id = parser.instance.GetStreams()[stream].format.stream_id;
  return std::ranges::all_of(parser.instance.files, [&](const mp4dmux_file_entry_tt& file) {
    return !Failed(
        file.demuxer->AttachDeliverer(parser.file_parser, track_id, &parser.deliverers[stream]));
  });
}

bool CheckStream(const mp4dmux_instance_tt& instance, int32_t stream) {
  return instance.HasStream(stream) ||
         instance.callbacks.Fail("Invalid stream number, range is 0 .. %d",
                                 instance.GetStreamCount() - 1);
}

// Needs the deliverer still bound, as that is where the borrowed stream is found.
void ReturnPullStream(mp4dmux_parser_tt& parser) {
  if (!parser.pull_stream) return;
  bufstream_tt& output = *parser.deliverers[parser.pull_stream->stream].GetStream();
  output.send_info = parser.pull_stream->send_info;
  output.owner_context = parser.pull_stream->owner_context;
  parser.pull_stream.reset();
}

// What the parser's members do not release by themselves.
void mp4dmux_free_parser(mp4dmux_parser_tt& parser) {
  ReturnPullStream(parser);
  for (const mp4dmux_file_entry_tt& file : parser.instance.files) {
    // The result is dropped because set-up may have stopped before this file had a parser.
    static_cast<void>(file.demuxer->FreeParser(parser.file_parser));
  }
}

}  // namespace

mp4dmux_parser_tt::mp4dmux_parser_tt(mp4dmux_instance_tt& owner,
                                     const mp4dmux_parser_settings& settings)
    : instance(owner),
      delivery{.callbacks = owner.callbacks,
               .converts_pcm = settings.convert_pcm != 0,
               .parks_records = settings.pull_mode != 0},
      deliverers(owner.callbacks) {}

mp4dmux_parser_tt::~mp4dmux_parser_tt() { mp4dmux_free_parser(*this); }

const mp4dmux_file_entry_tt& mp4dmux_parser_tt::GetFile() const {
  return instance.files[file_index];
}

bool mp4dmux_init_parser(mp4dmux_parser_tt& parser, mp4dmux_parser_settings& settings) {
  const mp4dmux_callbacks_tt& callbacks = parser.instance.callbacks;
  const size_t count = parser.instance.GetStreams().size();
  if (!HasMemoryFor([&] { parser.deliverers.assign(count, MP4DataDeliverer(parser.delivery)); })) {
    return callbacks.Fail("Unable to allocate %d bytes for parser",
                          static_cast<int>(count * sizeof(MP4DataDeliverer)));
  }
  // The order matters: opening a file uses the buffer and sets an entry in each deliverer, so both
  // must exist by then.
  if (!CreateBuffer(parser, settings) || !mp4dmux_open_list_file(parser, 0) ||
      !CreateFileParsers(parser, settings)) {
    return false;
  }
  for (int32_t stream = 0; stream < parser.instance.GetStreamCount(); ++stream) {
    if (!AttachDeliverer(parser, stream)) {
      return callbacks.Fail("Unable to attach dummy deliverer to stream %d", stream);
    }
  }
  return true;
}

bool mp4dmux_add_stream(mp4dmux_parser_tt& parser, int32_t stream, bufstream_tt* output) {
  const mp4dmux_callbacks_tt& callbacks = parser.instance.callbacks;
  if (!CheckStream(parser.instance, stream)) return false;
  if (parser.pull_stream) return callbacks.Fail("Only one stream is allowed in pull mode");
  if (!output) return callbacks.Fail("Invalid info bufstream field");
  if (!AttachDeliverer(parser, stream)) {
    return callbacks.Fail("Unable to attach mp4 deliverer to stream %d", stream);
  }
  parser.deliverers[stream].Bind(output);
  if (!parser.delivery.parks_records) return true;

  // The stream's own values are saved before the seek, so that mp4dmux_remove_stream can put them
  // back if it fails or throws.
  parser.pull_stream = {stream, std::exchange(output->send_info, mp4dmux_pull_send_info),
                        std::exchange(output->owner_context, &parser)};
  mp4dmux_seek_info_tt start = {.stream = stream};
  if (Guard(&parser, false, [&] { return mp4dmux_seek(parser, start, true); })) return true;
  mp4dmux_remove_stream(parser, stream);
  return false;
}

bool mp4dmux_remove_stream(mp4dmux_parser_tt& parser, int32_t stream) {
  if (!CheckStream(parser.instance, stream)) return false;
  if (parser.pull_stream && parser.pull_stream->stream == stream) ReturnPullStream(parser);
  parser.deliverers[stream].Bind(nullptr);
  return true;
}

void mp4dmux_sleep_parser(mp4dmux_parser_tt& parser) {
  if (parser.instance.access.IsSplitter()) return;
  parser.buffer->Sleep();
  parser.delivery.has_parked_records = false;  // They may point into the buffer.
  parser.is_asleep = true;
}

bool mp4dmux_wake_parser(mp4dmux_parser_tt& parser) {
  if (!parser.is_asleep) return true;
  std::unique_ptr<InputFile> file = parser.instance.access.Open(parser.GetFile().GetName());
  if (!file || !parser.buffer->Wake(std::move(file))) return false;
  // Cleared only after success, so a failed wake can be tried again.
  parser.is_asleep = false;
  return true;
}

bool mp4dmux_open_list_file(mp4dmux_parser_tt& parser, size_t file_index) {
  mp4dmux_instance_tt& instance = parser.instance;
  parser.buffer->Detach();
  parser.file_index = file_index;
  const mp4dmux_file_entry_tt& file = parser.GetFile();
  for (size_t i = 0; i < parser.deliverers.size(); ++i) {
    // Entries are found by the first file's track id, as the position in this file's table may
    // differ. The entry is null where this file lacks the track.
    parser.deliverers[i].SetStreamEntry(file.FindStream(instance.GetStreams()[i].format.stream_id));
  }
  parser.buffer->Attach(instance.access.Open(file.GetName()), file.GetInfo().media_end);
  return parser.buffer->GetFile() != nullptr;
}

bool mp4dmux_set_read_position(mp4dmux_parser_tt& parser, size_t file_index, uint64_t offset,
                               size_t size) {
  // Failed until the end is reached, so that an early return cannot leave a parser that reads from
  // the wrong place.
  parser.state = mp4dmux_parser_tt::State::kFailed;
  // A move within the open file does not reopen it. The buffer is asked too, since a failed open
  // has already changed file_index.
  const bool is_open = file_index == parser.file_index && parser.buffer->GetFile();
  if (!is_open && !mp4dmux_open_list_file(parser, file_index)) return false;
  // Counted from the start of this file, not of the concatenation.
  parser.offset = offset;
  if (Failed(parser.buffer->Restart(offset, size))) return false;
  parser.state = mp4dmux_parser_tt::State::kReading;
  return true;
}
