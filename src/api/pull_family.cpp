// The exported functions of the pull family: they check their arguments, and hand the work on.

#include "api/guard.h"
#include "api/instance.h"
#include "api/parse_loop.h"
#include "api/seek.h"

namespace {

// The message goes out only when the open test fails, because || stops at the first true operand.
bool CheckOpen(const mp4dmux_instance_tt& instance) {
  return instance.IsOpen() || instance.callbacks.Fail("A file is not open");
}

// The slot of an existing parser, or null.
AppRecord<mp4dmux_parser_tt>* FindSlot(mp4dmux_instance_tt& instance, int64_t number) {
  if (!CheckOpen(instance)) return nullptr;
  // Numbers start at 1, so number 1 is parsers[0]. The 64-bit parameter holds any signed or
  // unsigned 32-bit number unchanged, so a negative or huge one fails this test and does not wrap
  // into range.
  if (number >= 1 && number <= mp4dmux_instance_tt::kMaxParsers) {
    AppRecord<mp4dmux_parser_tt>& slot = instance.parsers[static_cast<size_t>(number - 1)];
    // An empty slot falls through to the same message as a number out of range.
    if (slot) return &slot;
  }
  instance.callbacks.Report("Invalid parser number");
  return nullptr;
}

// The guard of the functions that work on one parser.
template <class Body>
int32_t WithParser(mp4dmux_instance_tt* instance, int64_t number, Body body) {
  // The body runs only for a parser that was found, and && turns its result into a bool. A
  // function with more than two outcomes therefore has to call Guard itself, as mp4DemuxPush does.
  return Guard(instance, [&] {
    AppRecord<mp4dmux_parser_tt>* slot = FindSlot(*instance, number);
    return slot && body(**slot);
  });
}

bool CheckStreamSettings(const mp4dmux_instance_tt& instance,
                         const mp4dmux_stream_settings* settings) {
  return settings || instance.callbacks.Fail("Invalid mp4dmux_stream_settings parameter");
}

// Returns a pointer into the instance's own stream table, or null after a message. The callers
// copy what they need from it before they return.
const mp4dmux_stream_entry_tt* FindStream(const mp4dmux_instance_tt& instance, int32_t stream) {
  if (!CheckOpen(instance)) return nullptr;
  if (instance.HasStream(stream)) return &instance.GetStreams()[stream];
  instance.callbacks.Report("Invalid stream number %d, range is 0 .. %d", stream,
                            instance.GetStreamCount() - 1);
  return nullptr;
}

bool mp4dmux_create_splitter_buffer(mp4dmux_instance_tt& instance) {
  instance.splitter_buffer =
      mp4dmux_file_buffer_tt::Create(instance.callbacks, kDefaultBufferSize, kDefaultBufferSize);
  return instance.splitter_buffer || instance.callbacks.Fail("Unable to create a splitter buffer");
}

// The null test must come first, as Configure takes a reference. Whether this is a splitter is
// asked only after Configure has accepted the settings; an instance that is not one goes without
// the extra buffer.
bool SetUp(mp4dmux_instance_tt& instance, const mp4dmux_settings* settings) {
  if (!settings) return instance.callbacks.Fail("Invalid settings parameter");
  if (!instance.access.Configure(*settings)) return false;
  return !instance.access.IsSplitter() || mp4dmux_create_splitter_buffer(instance);
}

// Returns the number of the new parser, or 0 on failure. The parser enters its slot only after
// mp4dmux_init_parser has succeeded; on an earlier return the local owner destroys it and the slot
// stays empty.
int32_t NewParser(mp4dmux_instance_tt& instance, mp4dmux_parser_settings* settings) {
  const mp4dmux_callbacks_tt& callbacks = instance.callbacks;
  if (!CheckOpen(instance)) return 0;
  if (!settings) {
    callbacks.Report("Invalid mp4dmux_parser_settings parameter");
    return 0;
  }
  // Takes the first empty slot, so numbers are used again: with parsers 1 and 2 in place, freeing
  // 1 makes the next new parser number 1.
  const auto slot = std::find(instance.parsers.begin(), instance.parsers.end(), nullptr);
  if (slot == instance.parsers.end()) {
    callbacks.Report("The maximum (%d) number or parsers have been created",
                     mp4dmux_instance_tt::kMaxParsers);
    return 0;
  }
  auto parser = MakeAppRecord<mp4dmux_parser_tt>(callbacks, instance, *settings);
  if (!parser) {
    // The operand of sizeof is not evaluated, so the null parser is not dereferenced here.
    callbacks.Report("Unable to allocate %d bytes for parser", static_cast<int>(sizeof *parser));
    return 0;
  }
  if (!mp4dmux_init_parser(*parser, *settings)) return 0;
  *slot = std::move(parser);
  // Adding 1 keeps 0 free to mean failure.
  return static_cast<int32_t>(slot - instance.parsers.begin()) + 1;
}

}  // namespace

mp4dmux_instance_tt* mp4DemuxNew(mp4dmux_get_callback_tt get_callback, void* app,
                                 const mp4dmux_settings* settings) {
  return GuardCreation<mp4dmux_instance_tt>(
      get_callback, app, [&](mp4dmux_instance_tt& instance) { return SetUp(instance, settings); });
}

void mp4DemuxFree(mp4dmux_instance_tt* instance) {
  // The deleter is built from callbacks that live in the instance itself, so it has to exist
  // before the instance is destroyed. Null is accepted and does nothing.
  if (instance) AppDeleter(instance->callbacks)(instance);
}

int32_t mp4DemuxOpen(mp4dmux_instance_tt* instance, void* /*reserved*/, const char* name) {
  return Guard(instance, [&] { return mp4dmux_open(*instance, name); });
}

void mp4DemuxClose(mp4dmux_instance_tt* instance) {
  if (instance) mp4dmux_close(*instance);
}

// On failure `info` is left as it was.
int32_t mp4DemuxGetFileInfo(mp4dmux_instance_tt* instance, file_info_struct* info) {
  return Guard(instance, [&] {
    if (!info) return instance->callbacks.Fail("Invalid file_info_struct paramater");
    if (!CheckOpen(*instance)) return false;
    *info = instance->file_info;
    return true;
  });
}

int32_t mp4DemuxGetStreamFormat(mp4dmux_instance_tt* instance, mp4dmux_stream_format_tt* format,
                                int32_t stream) {
  return Guard(instance, [&] {
    if (!format) return instance->callbacks.Fail("Invalid mp4dmux_stream_format_tt paramater");
    const mp4dmux_stream_entry_tt* entry = FindStream(*instance, stream);
    if (entry) *format = entry->format;
    return entry != nullptr;
  });
}

int32_t mp4DemuxGetStreamInfo(mp4dmux_instance_tt* instance, stream_info_struct* info,
                              int32_t stream) {
  return Guard(instance, [&] {
    if (!info) return instance->callbacks.Fail("Invalid stream_info_struct paramater");
    const mp4dmux_stream_entry_tt* entry = FindStream(*instance, stream);
    if (entry) *info = entry->info;
    return entry != nullptr;
  });
}

// Can be called twice: first with a null buffer to learn the size, then with a buffer to get the
// bytes. No terminating zero is added. Only the first file of a list is asked.
int32_t mp4DemuxGetUVMetaData(mp4dmux_instance_tt* instance, uint8_t* buffer, uint32_t buffer_size,
                              uint32_t* size) {
  return Guard(instance, -1, [&] {
    // The open test has to precede files.front(), which needs at least one file. On this return
    // *size is not written.
    if (!size || !CheckOpen(*instance)) return -1;
    const std::optional<std::string_view> text = instance->files.front().demuxer->GetUVMetaData();
    *size = text ? static_cast<uint32_t>(text->size()) : 0;
    // The size is already stored at this point, so a caller with too small a buffer learns what it
    // needs: 300 bytes of text and a buffer of 256 give size 300, result -1 and no copy.
    if (!text || (buffer && text->size() > buffer_size)) return -1;
    if (buffer) std::ranges::copy(*text, buffer);
    return 0;
  });
}

int32_t mp4DemuxNewParser(mp4dmux_instance_tt* instance, mp4dmux_parser_settings* settings) {
  return Guard(instance, 0, [&] { return NewParser(*instance, settings); });
}

void mp4DemuxFreeParser(mp4dmux_instance_tt* instance, int32_t parser) {
  Guard(instance, [&] {
    // Testing IsOpen first makes the call silent on a closed instance, where FindSlot would
    // report. A wrong number on an open one is still reported.
    AppRecord<mp4dmux_parser_tt>* slot = instance->IsOpen() ? FindSlot(*instance, parser) : nullptr;
    // Destroys the parser and empties the slot, which NewParser can then fill again.
    if (slot) slot->reset();
    return true;
  });
}

int32_t mp4DemuxAddStream(mp4dmux_instance_tt* instance, int32_t parser,
                          const mp4dmux_stream_settings* settings) {
  return WithParser(instance, parser, [&](mp4dmux_parser_tt& found) {
    // The order matters: && keeps a null `settings` from being dereferenced in the second operand.
    return CheckStreamSettings(*instance, settings) &&
           mp4dmux_add_stream(found, settings->stream, settings->bufstream);
  });
}

int32_t mp4DemuxRemoveStream(mp4dmux_instance_tt* instance, int32_t parser,
                             const mp4dmux_stream_settings* settings) {
  return WithParser(instance, parser, [&](mp4dmux_parser_tt& found) {
    return CheckStreamSettings(*instance, settings) &&
           mp4dmux_remove_stream(found, settings->stream);
  });
}

uint32_t mp4DemuxPush(mp4dmux_instance_tt* instance, int32_t parser) {
  // The result is a status code that a bool could not carry, so this uses Guard with its own
  // failure value instead of WithParser.
  return Guard(instance, MP4DMUX_FAILED, [&] {
    AppRecord<mp4dmux_parser_tt>* slot = FindSlot(*instance, parser);
    return slot ? mp4dmux_push_parser(**slot) : MP4DMUX_FAILED;
  });
}

int32_t mp4DemuxSeek(mp4dmux_instance_tt* instance, mp4dmux_seek_info_tt* info) {
  // The parser number is read from `info`, so null has to be caught before WithParser is called.
  // No message is reported for it.
  if (!info) return 1;
  return WithParser(instance, info->parser,
                    [&](mp4dmux_parser_tt& found) { return mp4dmux_seek(found, *info); });
}

int32_t mp4DemuxSleepParser(mp4dmux_instance_tt* instance, int32_t parser) {
  return WithParser(instance, parser, [](mp4dmux_parser_tt& found) {
    mp4dmux_sleep_parser(found);
    return true;
  });
}

int32_t mp4DemuxWakeParser(mp4dmux_instance_tt* instance, int32_t parser) {
  return WithParser(instance, parser, mp4dmux_wake_parser);
}

int32_t mp4DemuxUpdateFilesize(mp4dmux_instance_tt* instance, int32_t parser, uint64_t size) {
  return WithParser(instance, parser, [&](mp4dmux_parser_tt& found) {
    // The size applies to the file the parser is in now, not to the list as a whole.
    return mp4dmux_update_file_size(*instance, found.file_index, size);
  });
}

int32_t mp4DemuxSetFirstSplitRead(mp4dmux_instance_tt* instance, int32_t parser, void* handle) {
  return WithParser(instance, parser, [&](mp4dmux_parser_tt& found) {
    // The buffer may have no file at this moment, in which case there is no position to forget.
    if (InputFile* file = found.buffer->GetFile()) file->ForgetPosition();
    // The handle belongs to the instance, so it is shared by all its parsers. A null handle keeps
    // the one set before.
    if (handle) instance->access.SetSplitterHandle(handle);
    return true;
  });
}
