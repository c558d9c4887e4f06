// The pull family over the application's I/O: opens the input, describes it, delivers it in every
// mode, and wanders through it with seeks, queries and sleep.

#include <algorithm>
#include <cstring>
#include <deque>

#include "application.h"
#include "choices.h"

namespace {

// The input as a file, behind each of the three kinds of callbacks.
class Source {
 public:
  // The limit on each read is drawn first. UINT32_MAX sets none, while 61 makes larger requests
  // fall short, so that the library has to ask again.
  Source(ByteView data, Choices& choices)
      : data_(data), largest_read_(choices.OneOf<uint32_t>({UINT32_MAX, 4096, 61})) {
    // A file may have shrunk or grown since it was measured.
    record_.file_size = data.size() + (choices.Rarely() ? choices.OneOf({-1, 100'000}) : 0);
    // Without this, -1 on an empty input would wrap to the largest 64-bit size.
    if (data.empty()) record_.file_size = 0;
    settings_.file_size = record_.file_size;
    settings_.demuxer_option = choices.Rarely();
    settings_.open_buffer_size = choices.OneOf<uint32_t>({65536, 4096, 100, 1});
    settings_.splitter_mode = choices.Rarely();
    // Exactly one of the two modes is on, so the library comes to the callbacks here and does not
    // look for a file by name.
    settings_.external_io = settings_.splitter_mode == 0;
    if (choices.Flag()) settings_.external_io_record = &record_;
  }
  // The records hold the address of this object, so those of a copy would still lead to the
  // original.
  Source(const Source&) = delete;
  // Each open must have been matched by a close, so the instance has to be freed before its source
  // goes.
  ~Source() { REQUIRE(open_count_ == 0); }

  const mp4dmux_settings& GetSettings() const { return settings_; }

 private:
  static Source& Of(void* app) { return *static_cast<Source*>(app); }
  static int32_t Open(void* app, const char* /*name*/) {
    ++Of(app).open_count_;
    Of(app).positions_.push_back(0);
    // A handle is the index of a read position. Slot 0 is taken from the start, so the first file
    // opened gets 1, and the number of a closed file is not used again.
    return static_cast<int32_t>(Of(app).positions_.size() - 1);
  }
  static int32_t Seek(void* app, int32_t handle, int64_t position) {
    REQUIRE(position >= 0);
    Of(app).positions_[handle] = static_cast<uint64_t>(position);
    return 0;
  }
  static int32_t Read(void* app, int32_t handle, uint8_t* buffer, uint32_t size) {
    Source& source = Of(app);
    uint64_t& position = source.positions_[handle];
    // A seek past the end is accepted, so the position may lie there, and subspan must not be
    // called with it.
    if (position >= source.data_.size()) return 0;
    const ByteView rest = source.data_.subspan(position);
    // With 100 bytes left, requests of 4096 and a limit of 61, this gives 61 and then 39. No limit
    // is 0, so 0 comes back only at the end or for a request of 0 bytes.
    const size_t count = std::min<size_t>({rest.size(), size, source.largest_read_});
    std::memcpy(buffer, rest.data(), count);
    position += count;
    return static_cast<int32_t>(count);
  }
  static void Close(void* app, int32_t /*handle*/) { --Of(app).open_count_; }
  static int32_t ToNumber(void* handle) { return *static_cast<int32_t*>(handle); }

  ByteView data_;
  uint32_t largest_read_;
  int open_count_ = 0;
  std::vector<uint64_t> positions_ = {0};  // By handle; the first is the splitter's.
  // The library holds pointers to these numbers as its wide handles. A deque leaves its elements
  // in place as it grows at the end; a vector would move them.
  std::deque<int32_t> wide_handles_;

  mp4dmux_external_io_tt record_ = {
      .pfn_zv_external_open =
          [](void* app, const char* name, void** handle) {
            *handle = &Of(app).wide_handles_.emplace_back(Open(app, name));
            return 0;
          },
      .pfn_zv_external_seek = [](void* app, void* handle,
                                 int64_t at) { return Seek(app, ToNumber(handle), at); },
      .pfn_zv_external_read = [](void* app, void* handle, uint8_t* to,
                                 uint32_t size) { return Read(app, ToNumber(handle), to, size); },
      .pfn_zv_external_close = [](void* app, void** handle) { Close(app, ToNumber(*handle)); },
      .app = this};
  mp4dmux_settings settings_ = {
      .splitter_seek = [](void* app,
                          uint64_t at) { return Seek(app, 0, static_cast<int64_t>(at)); },
      .splitter_read = [](void* app, uint8_t* to, uint32_t size) { return Read(app, 0, to, size); },
      .splitter_handle = this,
      .mp4_external_open_callback = Open,
      .mp4_external_seek_callback = Seek,
      .mp4_external_read_callback = Read,
      .mp4_external_close_callback = Close,
      .external_app = this};
};

// A byte stream that holds the records of each sample against its bytes.
class Receiver {
 public:
  // Unless `file` is empty, each sample must be a piece of it.
  Receiver(bool is_direct, ByteView file) : is_direct_(is_direct), file_(file) {}
  Receiver(const Receiver&) = delete;

  bufstream_tt* GetStream() { return &stream_; }
  const Digest& GetDigest() const { return digest_; }
  void ForgetPieces() { written_.clear(); }

  // Pull mode. False at the end and on a failure.
  bool Request() {
    // In pull mode the library has put its own function in send_info. The first request delivers
    // the next sample, and only then can its times be asked for; EndSample needs both.
    mp4dmux_sample_info_tt info{};
    if (stream_.send_info(&stream_, 0, MP4DMUX_INFO_SAMPLE_INFO, &info, sizeof info) != 0 ||
        info.end_of_stream != 0) {
      return false;
    }
    REQUIRE(stream_.send_info(&stream_, 0, MP4DMUX_INFO_SAMPLE_TIME, &time_, sizeof time_) == 0);
    EndSample(info);
    return true;
  }

 private:
  static Receiver& Of(bufstream_tt* stream) { return *static_cast<Receiver*>(stream->context); }
  static uint32_t Write(bufstream_tt* stream, const uint8_t* data, uint32_t size) {
    REQUIRE(Of(stream).is_direct_);
    // The bytes live only until the call returns, so the pieces are copied and kept until the
    // record that closes the sample.
    Of(stream).written_.insert(Of(stream).written_.end(), data, data + size);
    return size;
  }
  static uint32_t TakeRecord(bufstream_tt* stream, uint32_t /*offset*/, uint32_t id, void* record,
                             uint32_t size) {
    if (id == MP4DMUX_INFO_SAMPLE_TIME) {
      REQUIRE(size == sizeof(mp4dmux_sample_time_tt));
      Of(stream).time_ = *static_cast<mp4dmux_sample_time_tt*>(record);
    } else {
      REQUIRE(id == MP4DMUX_INFO_SAMPLE_INFO && size == sizeof(mp4dmux_sample_info_tt));
      Of(stream).EndSample(*static_cast<mp4dmux_sample_info_tt*>(record));
    }
    return 0;
  }

  void EndSample(const mp4dmux_sample_info_tt& info) {
    // The unary plus makes a plain copy of a field of a packed record, which may be misaligned for
    // a reference.
    const ByteView data = is_direct_ ? ByteView(written_) : ByteView(+info.data, +info.size);
    REQUIRE(!is_direct_ || info.data == nullptr);
    REQUIRE(info.size == data.size() && time_.size == data.size());
    REQUIRE((info.flags & MP4DMUX_SAMPLE_START) && (info.flags & MP4DMUX_SAMPLE_COMPLETE));
    REQUIRE(time_.start_ticks <= time_.end_ticks);
    REQUIRE((info.start_ticks >= 0) == (time_.time_valid != 0));
    REQUIRE(info.pcm_description_size <= sizeof info.pcm_description);
    // A sample that shares bytes with one before it may lie in front of the position, which may
    // then have come to the end of the file.
    if (!file_.empty() && !data.empty()) {
      REQUIRE(info.position <= file_.size());
      REQUIRE(memmem(file_.data(), file_.size(), data.data(), data.size()) != nullptr);
    }
    // Bytes, time and flags are what two deliveries are compared by. The data pointer is left out,
    // as it is null when the bytes were written directly.
    digest_.Add(data);
    digest_.Add(time_.start_ticks);
    digest_.Add(info.flags);
    ForgetPieces();
  }

  bool is_direct_;
  ByteView file_;
  Bytes written_;
  mp4dmux_sample_time_tt time_{};
  Digest digest_;
  bufstream_tt stream_ = {
      .write_data = Write,
      .get_block_size = [](bufstream_tt* stream) -> uint32_t { return Of(stream).is_direct_; },
      .send_info = TakeRecord,
      .context = this};
};

struct OpenFile {
  mp4dmux_instance_tt* instance;
  ByteView data;
  int32_t stream_count = 0;
  uint64_t sample_count = 0;  // Of all streams.
};

// One parser, with a receiver for each stream.
class Parser {
 public:
  Parser(const OpenFile& file, mp4dmux_parser_settings settings, bool is_direct)
      : file_(file), number_(mp4DemuxNewParser(file.instance, &settings)) {
    REQUIRE(number_ != 0);
    // Conversion alters or adds bytes, so converted samples need not be pieces of the file; an
    // empty view turns that check off.
    const bool converts = settings.adts_headers || settings.start_code_form ||
                          settings.amr_header || settings.convert_pcm;
    for (int32_t i = 0; i < file.stream_count; ++i) {
      // Receivers are built in place and stay there, since the library keeps pointers to their
      // streams.
      receivers_.emplace_back(is_direct, converts ? ByteView() : file.data);
    }
  }
  // This body runs before the members are destroyed, so the parser lets go of the receivers'
  // streams while they still exist.
  ~Parser() { mp4DemuxFreeParser(file_.instance, number_); }

  bool Add(int32_t stream) {
    // Drops what a sample that was cut short has left, or it would stand in front of the next one.
    receivers_[stream].ForgetPieces();
    const mp4dmux_stream_settings settings = {stream, receivers_[stream].GetStream()};
    return mp4DemuxAddStream(file_.instance, number_, &settings) == 0;
  }
  void AddAll() {
    for (int32_t stream = 0; stream < file_.stream_count; ++stream) REQUIRE(Add(stream));
  }
  void Remove(int32_t stream) const {
    const mp4dmux_stream_settings settings = {stream};
    REQUIRE(mp4DemuxRemoveStream(file_.instance, number_, &settings) == 0);
  }

  // False at the end.
  bool Step() {
    const uint32_t moved = mp4DemuxPush(file_.instance, number_);
    // Tested before the sum, as the failure value would otherwise count as 4,294,967,295 bytes.
    REQUIRE(moved != MP4DMUX_FAILED);
    moved_ += moved;
    return moved != 0;
  }
  bool Request(int32_t stream) { return receivers_[stream].Request(); }

  void Nap() const {
    REQUIRE(mp4DemuxSleepParser(file_.instance, number_) == 0);
    REQUIRE(mp4DemuxWakeParser(file_.instance, number_) == 0);
  }

  void Seek(int32_t stream, Choices& choices) {
    // A time above 0 takes precedence over the sample number in finding the sample: a draw of 10
    // asks for 10 / 50 = 0.2 seconds.
    mp4dmux_seek_info_tt info = {.parser = static_cast<uint32_t>(number_),
                                 .stream = stream,
                                 .sample = choices.Number(),
                                 .at_sample = choices.Flag(),
                                 .next_key_frame = choices.Rarely(),
                                 .previous_key_frame = choices.Rarely(),
                                 .time_seconds = choices.Flag() ? choices.Number() / 50.0 : 0};
    if (mp4DemuxSeek(file_.instance, &info) != 0) return;
    // These two only look up a key frame and leave the parser in place, so a half-collected sample
    // goes on and its pieces must be kept.
    if (info.next_key_frame != 0 || info.previous_key_frame != 0) return;
    // The streams share the parser's position, so a sample cut by the move is dropped from every
    // one of them.
    for (Receiver& receiver : receivers_) receiver.ForgetPieces();
  }

  void TellOfSource() const {
    REQUIRE(mp4DemuxUpdateFilesize(file_.instance, number_, file_.data.size()) == 0);
    REQUIRE(mp4DemuxSetFirstSplitRead(file_.instance, number_, nullptr) == 0);
  }

  uint64_t GetBytesMoved() const { return moved_; }
  bool HasDeliveredTheSameAs(const Parser& other) const {
    return std::ranges::equal(receivers_, other.receivers_, {}, &Receiver::GetDigest,
                              &Receiver::GetDigest);
  }

 private:
  const OpenFile& file_;
  int32_t number_;
  std::deque<Receiver> receivers_;
  uint64_t moved_ = 0;
};

// Fills in the counts that the other functions rely on, so it has to run before them.
void Describe(OpenFile& file) {
  file_info_struct info{};
  REQUIRE(mp4DemuxGetFileInfo(file.instance, &info) == 0);
  // There must be at least one stream, or the remainders by stream_count further down would divide
  // by zero.
  REQUIRE(info.stream_count >= 1 && info.stream_count <= MP4DMUX_MAX_STREAMS);
  file.stream_count = static_cast<int32_t>(info.stream_count);
  for (int32_t stream = 0; stream < file.stream_count; ++stream) {
    mp4dmux_stream_format_tt format{};
    REQUIRE(mp4DemuxGetStreamFormat(file.instance, &format, stream) == 0);
    TouchFormat(format);
    stream_info_struct flat{};
    REQUIRE(mp4DemuxGetStreamInfo(file.instance, &flat, stream) == 0);
    Touch({+flat.decoder_config, flat.decoder_config_size});
    file.sample_count += format.sample_count;
  }
  // The first call, without a buffer, asks for the length. If there is a text, a buffer of just
  // that size must do.
  if (uint32_t size = 0; mp4DemuxGetUVMetaData(file.instance, nullptr, 0, &size) == 0) {
    Bytes text(size);
    REQUIRE(mp4DemuxGetUVMetaData(file.instance, text.data(), size, &size) == 0);
  }
}

mp4dmux_parser_settings ChooseSettings(Choices& choices) {
  const bool converts = choices.Flag();
  return {.buffer_size = choices.OneOf<uint32_t>({0, 1, 200'000}),
          .adts_headers = converts,
          .start_code_form = converts,
          .amr_header = converts,
          .convert_pcm = converts};
}

void Drain(Parser& parser, const OpenFile& file, uint32_t nap_count) {
  parser.AddAll();
  for (uint32_t step = 0; parser.Step(); ++step) {
    // Fits only a parser that starts at the beginning and never seeks. It also stops a delivery
    // that would go round without end.
    REQUIRE(parser.GetBytesMoved() <= file.data.size());
    if (step < nap_count) parser.Nap();
  }
}

// Neither the way of delivery nor sleep changes what is delivered.
void CompareDeliveries(const OpenFile& file, Choices& choices) {
  const mp4dmux_parser_settings settings = ChooseSettings(choices);
  Parser direct(file, settings, true);
  Parser collecting(file, settings, false);
  Drain(direct, file, 0);
  // This parser naps after each of its first 0 to 3 steps, while the other one never does.
  Drain(collecting, file, choices.Byte() % 4);
  REQUIRE(direct.HasDeliveredTheSameAs(collecting));
}

void Wander(const OpenFile& file, Choices& choices) {
  const mp4dmux_parser_settings settings = ChooseSettings(choices);
  Parser parser(file, settings, choices.Flag());
  parser.AddAll();
  for (int turn = 0; turn < 8; ++turn) {
    const int32_t stream = choices.Byte() % file.stream_count;
    parser.Seek(stream, choices);
    if (choices.Rarely()) parser.Remove(stream);
    if (choices.Rarely()) REQUIRE(parser.Add(stream));
    if (choices.Rarely()) parser.Nap();
    if (choices.Rarely()) parser.TellOfSource();
    for (int steps = choices.Byte() % 4; steps > 0; --steps) parser.Step();
  }
}

void RequestSamples(const OpenFile& file, Choices& choices) {
  mp4dmux_parser_settings settings = ChooseSettings(choices);
  settings.pull_mode = 1;
  Parser parser(file, settings, choices.Flag());
  const int32_t stream = choices.Byte() % file.stream_count;
  if (!parser.Add(stream)) return;
  if (parser.Request(stream) && choices.Flag()) parser.Seek(stream, choices);
  // Where each sample is a field, the count is that of the frames.
  for (uint64_t count = 0; parser.Request(stream); ++count) {
    // A frame of two fields comes as two samples, hence the factor. The count sums all streams
    // though only one is asked, so this is a loose bound, which stops an endless delivery.
    REQUIRE(count <= 2 * file.sample_count);
  }
}

// `file` is a copy that belongs to this call and outlives the parsers made here, which keep a
// reference to it.
void Exercise(OpenFile file, Choices& choices) {
  constexpr uint64_t kManySamples = 50'000;

  Describe(file);
  if (file.sample_count < kManySamples) {
    CompareDeliveries(file, choices);
    Wander(file, choices);
    RequestSamples(file, choices);
    return;
  }
  // Any file may claim a million samples. The time limit is meant for one pass over them.
  Parser parser(file, ChooseSettings(choices), false);
  Drain(parser, file, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView input(data, size);
  Choices choices(input);
  Source source(input, choices);
  mp4dmux_instance_tt* instance = mp4DemuxNew(GetCallback, nullptr, &source.GetSettings());
  REQUIRE(instance != nullptr);
  // An input that does not open is an ordinary outcome, and the instance is freed all the same.
  if (mp4DemuxOpen(instance, nullptr, "input") == 0) Exercise({instance, input}, choices);
  mp4DemuxFree(instance);
  return 0;
}
