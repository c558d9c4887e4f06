/*
 * Turns one name into an open input: a single MP4 file, the files of a text list, or the
 * application's splitter source. mp4dmux_open checks the name, has ListFiles fill instance.files,
 * and then has mp4dmux_open_files give each entry a demuxer and a stream table. Success is read
 * from file_info.stream_count, which is set last, so a step that stops early leaves the instance
 * closed. The first file's table stands for the whole input, and the counts of later files are
 * added to it.
 */
#include "api/file_list.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "api/instance.h"

namespace {

constexpr size_t kNameCapacity = 1024;
constexpr std::string_view kListSignature = "XMP4";
// Enough to take a movie box of small boxes in few reads, and to stay in the cache.
constexpr size_t kLargestOpenRead = 128 << 10;

bool CheckNameLength(const mp4dmux_instance_tt& instance, std::string_view name) {
  return name.size() < kNameCapacity || instance.callbacks.Fail("Unable to handle filename length");
}

// Appends an entry with its place in the concatenation, but no demuxer yet, so GetInfo must wait
// for mp4dmux_open_file_demuxer. On failure the unfinished entry stays in the list until
// mp4dmux_open closes the instance.
bool mp4dmux_add_file(mp4dmux_instance_tt& instance, std::string_view name) {
  const mp4dmux_callbacks_tt& callbacks = instance.callbacks;
  if (!HasMemoryFor([&] { instance.files.emplace_back(); })) {
    return callbacks.Fail("Unable to allocate memory for file list");
  }
  mp4dmux_file_entry_tt& file = instance.files.back();
  file.name = AppVector<char>(callbacks);
  if (!TryResize(file.name, name.size() + 1)) {
    return callbacks.Fail("Unable to allocate memory for file name");
  }
  *std::ranges::copy(name, file.name.begin()).out = '\0';

  const std::optional<uint64_t> size = instance.access.GetFileSize(file.GetName());
  if (!size) return callbacks.Fail("Unable to get the file size of file %s", file.GetName());
  // Files of 100 and 50 bytes get first 0 and 100, and leave a total of 150.
  file.first = instance.file_info.total_size;
  file.size = std::min<uint64_t>(*size, std::numeric_limits<int64_t>::max());
  instance.file_info.total_size += file.size;
  return true;
}

// Keeps the separator, so "/media/list.vlk" gives "/media/" and a bare "list.vlk" gives an empty
// folder.
std::string_view GetFolder(std::string_view name) {
  const size_t separator = name.rfind(name.find('\\') != std::string_view::npos ? '\\' : '/');
  return name.substr(0, separator == std::string_view::npos ? 0 : separator + 1);
}

bool mp4dmux_read_file_list(mp4dmux_instance_tt& instance, const char* name) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> list(std::fopen(name, "rt"), std::fclose);
  if (!list) return instance.callbacks.Fail("VLK file not found");
  char text[kNameCapacity];
  if (!std::fgets(text, sizeof text, list.get())) {
    return instance.callbacks.Fail("Invalid VLK file");
  }
  if (!std::string_view(text).starts_with(kListSignature)) return false;

  std::string_view folder = GetFolder(name);
  while (std::fgets(text, sizeof text, list.get())) {
    const std::string_view line = text;
    if (line.empty()) continue;
    // The first entry decides: a '/' in it drops the list's folder for the later entries too.
    if (instance.files.empty() && line.find('/') != std::string_view::npos) folder = {};
    // Cuts at the last ';', so "a.mp4;1" in the folder "/media/" becomes "/media/a.mp4".
    const std::string path = std::string(folder).append(line.substr(0, line.rfind(';')));
    if (!CheckNameLength(instance, path) || !mp4dmux_add_file(instance, path)) return false;
  }
  // The loop ends both at the end of the file and on a read error, so ferror tells them apart. A
  // list without entries fails too.
  return !instance.files.empty() && std::ferror(list.get()) == 0;
}

bool mp4dmux_open_file_demuxer(mp4dmux_instance_tt& instance, mp4dmux_file_entry_tt& file) {
  const mp4dmux_callbacks_tt& callbacks = instance.callbacks;
  const mp4dmux_settings& settings = instance.access.GetSettings();
  if (!HasMemoryFor([&] { file.demuxer = CreateMP4Demuxer(); })) {
    return callbacks.Fail("Unable to create a mp4 demuxer instance");
  }
  file.demuxer->SetCallbacks(settings.demuxer_option != 0, callbacks);

  AppRecord<mp4dmux_file_buffer_tt> own_buffer;
  // Without a shared splitter buffer, the file gets one that lives only for this call. A size in
  // the settings sets both its capacity and its largest read; 0 gives 2 MiB, filled by reads of up
  // to 128 KiB.
  if (!instance.splitter_buffer) {
    const size_t size = settings.open_buffer_size;
    own_buffer = mp4dmux_file_buffer_tt::Create(callbacks, size != 0 ? size : kDefaultBufferSize,
                                                size != 0 ? size : kLargestOpenRead);
    if (!own_buffer) return callbacks.Fail("Unable to create a bitstream buffer");
  }
  std::unique_ptr<InputFile> input = instance.access.Open(file.GetName());
  if (!input) return false;
  MP4DataReader reader(own_buffer ? *own_buffer : *instance.splitter_buffer, std::move(input),
                       file.size);
  return file.demuxer->Open(reader) == Status::kOk;
}

bool DescribeStreams(const mp4dmux_callbacks_tt& callbacks, mp4dmux_file_entry_tt& file) {
  const size_t count = file.demuxer->GetStreamCount();
  file.streams = AppVector<mp4dmux_stream_entry_tt>(callbacks);
  file.streams.reserve(std::min<size_t>(count, MP4DMUX_MAX_STREAMS));  // Entries must not move.
  for (size_t i = 0; i < count && file.streams.size() < MP4DMUX_MAX_STREAMS; ++i) {
    StreamInfoRecord record;
    if (Failed(file.demuxer->GetStreamInfo(i, record))) return false;
    // Skipped streams leave no gap: with the second of three unknown, the third becomes entry 1.
    // An index here is therefore not the demuxer's.
    if (mp4dmux_get_stream_type(record) == MP4DMUX_TYPE_UNKNOWN) continue;
    if (!mp4dmux_fill_stream_format(record, callbacks, file.streams.emplace_back())) return false;
  }
  return count != 0;
}

void AddToTotals(const mp4dmux_file_entry_tt& file, mp4dmux_file_entry_tt& first_file) {
  for (size_t i = 0; i < std::min(file.streams.size(), first_file.streams.size()); ++i) {
    const mp4dmux_stream_format_tt& added = file.streams[i].format;
    mp4dmux_stream_entry_tt& total = first_file.streams[i];
    // Counts are added only where the same position holds the same track id in both files.
    if (total.format.stream_id != added.stream_id) continue;
    total.format.sample_count += added.sample_count;
    total.format.duration_seconds += added.duration_seconds;
    total.info.sample_count = total.format.sample_count;
    total.info.duration_seconds = total.format.duration_seconds;
  }
}

bool mp4dmux_open_files(mp4dmux_instance_tt& instance) {
  mp4dmux_file_entry_tt& first_file = instance.files.front();
  for (mp4dmux_file_entry_tt& file : instance.files) {
    if (!mp4dmux_open_file_demuxer(instance, file)) return false;
    if (!DescribeStreams(instance.callbacks, file)) return false;
    if (&file != &first_file) AddToTotals(file, first_file);
    instance.file_info.duration += file.GetInfo().duration_seconds;
  }
  instance.file_info.container = MP4DMUX_CONTAINER_MP4;
  instance.file_info.stream_count = static_cast<uint32_t>(first_file.streams.size());
  return instance.IsOpen();
}

bool ListFiles(mp4dmux_instance_tt& instance, const char* name) {
  // Comes before name is made into a string_view, as mp4dmux_open lets a null name through for a
  // splitter.
  if (instance.access.IsSplitter()) return mp4dmux_add_file(instance, "");
  const std::string_view text = name;
  const bool is_list = text.ends_with(".vlk") || text.ends_with(".VLK");
  return is_list ? mp4dmux_read_file_list(instance, name) : mp4dmux_add_file(instance, text);
}

}  // namespace

const mp4dmux_stream_entry_tt* mp4dmux_file_entry_tt::FindStream(uint32_t track_id) const {
  for (const mp4dmux_stream_entry_tt& stream : streams) {
    if (stream.format.stream_id == track_id) return &stream;
  }
  return nullptr;
}

bool mp4dmux_open(mp4dmux_instance_tt& instance, const char* name) {
  const mp4dmux_callbacks_tt& callbacks = instance.callbacks;
  if (!instance.access.IsSplitter()) {
    if (!name || *name == '\0') return callbacks.Fail("Invalid filename parameter");
    if (!CheckNameLength(instance, name)) return false;
  }
  // Tested before mp4dmux_close below, so that a refused second open leaves the first input as it
  // was.
  if (instance.IsOpen()) return callbacks.Fail("A file is already open");

  mp4dmux_close(instance);
  bool is_listed = false;
  const bool had_memory = HasMemoryFor([&] {
    is_listed = ListFiles(instance, name);
    if (is_listed) mp4dmux_open_files(instance);
  });
  if (instance.IsOpen()) return true;
  mp4dmux_close(instance);
  // Once the files are listed, a later failure, also one of memory, is reported as an unknown
  // type.
  if (is_listed) return callbacks.Fail("Unknown file type");
  if (!had_memory) callbacks.Report("Unable to allocate memory for file list");
  return false;
}

void mp4dmux_close(mp4dmux_instance_tt& instance) {
  // Parsers go first, because their destructor still visits instance.files to free each demuxer's
  // parser.
  instance.parsers = {};
  instance.files = AppVector<mp4dmux_file_entry_tt>(instance.callbacks);
  instance.file_info = {};
}

bool mp4dmux_update_file_size(mp4dmux_instance_tt& instance, size_t file_index, uint64_t size) {
  mp4dmux_file_entry_tt& file = instance.files[file_index];
  if (instance.access.IsPlain()) {
    const std::optional<uint64_t> measured = instance.access.GetFileSize(file.GetName());
    if (!measured) return instance.callbacks.Fail("Unable to get the size of the input file");
    size = *measured;
  } else if (size == 0) {
    return instance.callbacks.Fail("Invalid 0 file size");
  }
  // Unsigned wrap-around makes shrinking work: when a file goes from 100 to 80, a total of 150 has
  // 80 - 100 added and ends at 130.
  instance.file_info.total_size += size - std::exchange(file.size, size);
  return true;
}
