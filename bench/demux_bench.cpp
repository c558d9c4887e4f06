// Times the exported interface on each file named on the command line, beside a bare read of it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <mp4demux/mp4demux.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// 128 << 10 is 131072 bytes, the most that one read asks for. It does not limit the buffer of
// ReadBlocks, which grows by what is carried over.
constexpr size_t kBlockSize = 128 << 10;

// Nothing here catches the exception, so a failed call ends the run instead of yielding a time for
// work that was not done.
void Require(bool success, const char* what) {
  if (!success) throw std::runtime_error(std::string("failed: ") + what);
}

// Takes every sample, and only counts it.
struct CountingSink {
  CountingSink() {
    // The stream points back at the sink that holds it, so a sink must stay where it was built: a
    // copy would go on counting into the first one.
    stream.context = this;
    stream.get_block_size = [](bufstream_tt*) { return 1u; };
    stream.write_data = [](bufstream_tt*, const uint8_t*, uint32_t size) { return size; };
    stream.send_info = [](bufstream_tt* self, uint32_t, uint32_t id, void*, uint32_t) {
      // The comparison adds 1 for a sample time and 0 for a record of another kind.
      static_cast<CountingSink*>(self->context)->samples += id == MP4DMUX_INFO_SAMPLE_TIME;
      return 0u;
    };
  }

  bufstream_tt stream{};
  int64_t samples = 0;
};

// An open file with one parser.
class Input {
 public:
  // Opening comes first, since the information and the parser belong to the open file. Callers
  // take the stream count and the duration from `info`.
  explicit Input(const std::string& path, mp4dmux_parser_settings parser_settings = {}) {
    Require(mp4DemuxOpen(instance_.get(), nullptr, path.c_str()) == 0, "open");
    Require(mp4DemuxGetFileInfo(instance_.get(), &info) == 0, "file information");
    parser_ = mp4DemuxNewParser(instance_.get(), &parser_settings);
  }

  // All streams of an Input share one sink, so `samples` is a total over them.
  void AddStream(int32_t stream) {
    const mp4dmux_stream_settings settings = {stream, &sink.stream};
    Require(mp4DemuxAddStream(instance_.get(), parser_, &settings) == 0, "add a stream");
  }
  // Returns false once nothing more was moved, which is how loops find the end; a failure throws
  // instead.
  bool Step() {
    const uint32_t moved = mp4DemuxPush(instance_.get(), parser_);
    Require(moved != MP4DMUX_FAILED, "step");
    return moved != 0;
  }
  void Seek(double seconds) {
    mp4dmux_seek_info_tt seek = {.parser = static_cast<uint32_t>(parser_), .time_seconds = seconds};
    Require(mp4DemuxSeek(instance_.get(), &seek) == 0, "seek");
  }

  file_info_struct info{};
  // Declared before `instance_` and so destroyed after it, because the demuxer is given a pointer
  // to the stream in here.
  CountingSink sink;

 private:
  static constexpr mp4dmux_settings kSettings{};

  std::unique_ptr<mp4dmux_instance_tt, void (*)(mp4dmux_instance_tt*)> instance_{
      mp4DemuxNew(nullptr, nullptr, &kSettings), mp4DemuxFree};
  int32_t parser_ = 0;
};

// Reads a file a block at a time. `take(bytes, size)` returns how many it took; the rest stay.
template <class Take>
void ReadBlocks(const std::string& path, Take take) {
  const int file = open(path.c_str(), O_RDONLY);
  Require(file >= 0, "open");
  std::vector<uint8_t> buffer;
  // `size` counts the bytes at the front of the buffer that have arrived but were not taken yet.
  for (size_t size = 0;;) {
    // Makes room for a whole block behind the rest. With 100000 bytes left over, the buffer grows
    // to 231072; it never shrinks.
    buffer.resize(std::max(buffer.size(), size + kBlockSize));
    const ssize_t got = read(file, &buffer[size], kBlockSize);
    // The end of the file and a read error both stop here, and bytes not taken by then are
    // dropped.
    if (got <= 0) break;
    size += static_cast<size_t>(got);
    const size_t taken = take(buffer.data(), size);
    // Moves the rest to the front, where the next block is joined to it. Nothing moves if all or
    // none was taken.
    std::shift_left(buffer.data(), buffer.data() + size, static_cast<ptrdiff_t>(taken));
    size -= taken;
  }
  close(file);
}

void BareRead(benchmark::State& state, const std::string& path) {
  while (state.KeepRunning()) ReadBlocks(path, [](const uint8_t*, size_t size) { return size; });
}

// Construction and destruction both lie inside the timed loop, so freeing the demuxer counts too.
void Open(benchmark::State& state, const std::string& path) {
  while (state.KeepRunning()) const Input input(path);
}

void DeliverAll(benchmark::State& state, const std::string& path,
                const mp4dmux_parser_settings& settings) {
  while (state.KeepRunning()) {
    Input input(path, settings);
    for (uint32_t i = 0; i < input.info.stream_count; ++i) input.AddStream(static_cast<int32_t>(i));
    while (input.Step()) continue;
    // Assigned rather than added up, so it shows the samples of one pass however many iterations
    // run.
    state.counters["samples"] = static_cast<double>(input.sink.samples);
  }
}

void Deliver(benchmark::State& state, const std::string& path) { DeliverAll(state, path, {}); }

void Convert(benchmark::State& state, const std::string& path) {
  DeliverAll(state, path, {.adts_headers = 1, .start_code_form = 1});
}

// To a random time of the first stream, and on to the end of the sample there.
void Seek(benchmark::State& state, const std::string& path) {
  // Opened once, outside the timed loop, so that only seeking and delivering are measured.
  Input input(path);
  input.AddStream(0);
  // The default seed gives the same series of times in each run, which keeps runs comparable.
  std::minstd_rand random;
  std::uniform_real_distribution<double> seconds(0, input.info.duration);
  while (state.KeepRunning()) {
    input.Seek(seconds(random));
    // One step need not complete a sample, so this steps until the count changes. Reaching the end
    // of the file first is a failure.
    for (const int64_t before = input.sink.samples; input.sink.samples == before;) {
      Require(input.Step(), "deliver behind a seek");
    }
  }
}

void Push(benchmark::State& state, const std::string& path) {
  const mp4dmux_push_settings settings = {.adts_headers = 1, .start_code_form = 1};
  while (state.KeepRunning()) {
    mp4dmux_push_instance_tt* instance = mp4DemuxPushNew(nullptr, nullptr, &settings);
    bufstream_tt input{};
    Require(mp4DemuxPushInitStream(instance, &input) == 0, "set the input");
    CountingSink sink;
    mp4dmux_stream_settings next = {0, &sink.stream};
    ReadBlocks(path, [&](const uint8_t* bytes, size_t size) {
      size_t taken = 0;
      // Writes until nothing more is taken. What is left goes back to ReadBlocks, which offers it
      // again with the next block behind it.
      while (const uint32_t more = input.write_data(&input, bytes + taken, size - taken)) {
        // The number advances only when a stream was added, so a refused one is tried again after
        // the next write.
        taken += more;
        while (mp4DemuxPushAddStream(instance, &next) == 0) ++next.stream;
      }
      return taken;
    });
    mp4DemuxPushFree(instance);
    Require(sink.samples != 0, "deliver");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const struct {
    const char* name;
    void (*run)(benchmark::State&, const std::string&);
    benchmark::TimeUnit unit = benchmark::kMillisecond;
  } jobs[] = {{"read", BareRead},   {"open", Open}, {"deliver", Deliver},
              {"convert", Convert}, {"push", Push}, {"seek", Seek, benchmark::kMicrosecond}};

  benchmark::Initialize(&argc, argv);
  // Initialize has removed the benchmark options by now, so what is left after the program name is
  // files.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [--benchmark_...] FILE...\n", argv[0]);
    return 2;
  }
  for (const auto& job : jobs) {
    for (const std::filesystem::path path : std::vector(argv + 1, argv + argc)) {
      // Joins the parts as a path: "deliver" and "films/a.mp4" give "deliver/a".
      const std::string name = job.name / path.stem();
      benchmark::RegisterBenchmark(name.c_str(), job.run, path.string())->Unit(job.unit);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
