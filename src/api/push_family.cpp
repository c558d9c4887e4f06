// The exported functions of the push family, and the write operation of its input.

#include <array>

#include "api/guard.h"
#include "demux/push/buf_deliverer.h"
#include "demux/push/push_demuxer.h"
#include "demux/stream_table.h"

// All that the push family keeps for one application.
struct mp4dmux_push_instance_tt {
  explicit mp4dmux_push_instance_tt(const mp4dmux_callbacks_tt& application)
      : callbacks(application) {}

  bool HasStream(int32_t stream) const { return stream >= 0 && stream < stream_count; }

  // Held by value, so the record passed to the constructor need not outlive the instance.
  const mp4dmux_callbacks_tt callbacks;
  // Counts the filled entries of `streams`, and is also the next index to ask the demuxer for.
  int32_t stream_count = 0;
  std::array<mp4dmux_stream_entry_tt, MP4DMUX_MAX_STREAMS> streams;
  std::array<CBufDeliverer, MP4DMUX_MAX_STREAMS> deliverers;
  // Declared last so that it is destroyed first: the demuxer has been given pointers to elements
  // of `deliverers`, which must still exist while it goes away.
  std::unique_ptr<IDemuxer> demuxer;
};

namespace {

// Entries are only ever added, so the pointers that the application holds stay valid.
void AddNewStreams(mp4dmux_push_instance_tt& instance) {
  // Asks from the first unknown index until the demuxer has no record. With 2 streams known and 3
  // present, it asks for 2, fills streams[2], asks for 3, gets null and stops.
  while (const StreamInfoRecord* record = instance.demuxer->GetStreamInfo(instance.stream_count)) {
    mp4dmux_fill_stream_format(*record, instance.callbacks,
                               instance.streams[instance.stream_count++]);
  }
}

// Returns how many bytes the demuxer took, measured by its position: 1000 before and 1600 after
// gives 600. The positions are read outside the guarded body, so the count does not depend on that
// body's result.
uint32_t mp4dmux_push_input_write(bufstream_tt* input, const uint8_t* data, uint32_t size) {
  // owner_context is null until mp4DemuxPushInitStream has set it.
  if (!input || !input->owner_context || !data) return 0;
  auto* instance = static_cast<mp4dmux_push_instance_tt*>(input->owner_context);
  const uint64_t before = instance->demuxer->GetPosition();
  Guard(instance, [&] {
    // The data goes in first, as it may be what makes new streams known.
    instance->demuxer->PushData({data, size});
    AddNewStreams(*instance);
    return true;
  });
  return static_cast<uint32_t>(instance->demuxer->GetPosition() - before);
}

bool CheckStreamSettings(const mp4dmux_push_instance_tt& instance,
                         const mp4dmux_stream_settings* settings) {
  return settings || instance.callbacks.Fail("Invalid mp4dmux_stream_settings parameter");
}

// `stream` is an index into the table, while the demuxer is addressed by the stream_id stored in
// that entry. A stream can thus be added only after enough input has been pushed for AddNewStreams
// to list it.
bool mp4dmux_push_add_stream(mp4dmux_push_instance_tt& instance, int32_t stream,
                             bufstream_tt* output) {
  const mp4dmux_callbacks_tt& callbacks = instance.callbacks;
  if (!instance.HasStream(stream)) {
    return callbacks.Fail("Invalid stream number, range is 0 .. %d", instance.stream_count - 1);
  }
  if (!output) return callbacks.Fail("Invalid info bufstream field");
  CBufDeliverer& deliverer = instance.deliverers[stream];
  if (!instance.demuxer->AttachDeliverer(instance.streams[stream].format.stream_id, &deliverer)) {
    return callbacks.Fail("Unable to attach mp4 deliverer to stream %d", stream);
  }
  // Bound only after the demuxer has accepted the deliverer, so a refused attach leaves an earlier
  // binding as it was.
  deliverer.Bind(*output, callbacks);
  return true;
}

}  // namespace

mp4dmux_push_instance_tt* mp4DemuxPushNew(mp4dmux_get_callback_tt get_callback, void* app,
                                          const mp4dmux_push_settings* settings) {
  return GuardCreation<mp4dmux_push_instance_tt>(
      get_callback, app, [&](mp4dmux_push_instance_tt& instance) {
        if (!settings) return instance.callbacks.Fail("Invalid settings parameter");
        // Later functions use the demuxer without a null test, and rely on it being created here.
        instance.demuxer = CreateDemuxerPush();
        instance.demuxer->SetSettings(*settings);
        return true;
      });
}

void mp4DemuxPushFree(mp4dmux_push_instance_tt* instance) {
  if (instance) AppDeleter(instance->callbacks)(instance);
}

// Sets two fields and leaves the others to the application. The input keeps a plain pointer to the
// instance, so it must not be written to after mp4DemuxPushFree.
int32_t mp4DemuxPushInitStream(mp4dmux_push_instance_tt* instance, bufstream_tt* input) {
  if (!instance) return -1;
  return Guard(instance, [&] {
    if (!input) return instance->callbacks.Fail("Invalid bufstream_tt parameter");
    input->write_data = mp4dmux_push_input_write;
    input->owner_context = instance;
    return true;
  });
}

// Returns 1 for a null `info`, -1 while no stream is known, and 0 otherwise. The record is filled
// in the last two cases, with fields not named here set to their defaults. The duration is in
// ticks, and total_size is the demuxer's position so far, not the length of the file.
int32_t mp4DemuxPushGetFileInfo(mp4dmux_push_instance_tt* instance, file_info_struct* info) {
  return Guard(instance, 1, [&] {
    if (!info) {
      instance->callbacks.Report("Invalid file_info_struct parameter");
      return 1;
    }
    *info = {.stream_count = static_cast<uint32_t>(instance->stream_count),
             .duration = static_cast<double>(instance->demuxer->GetDurationTicks()),
             .total_size = instance->demuxer->GetPosition()};
    return instance->stream_count != 0 ? 0 : -1;
  });
}

int32_t mp4DemuxPushGetStreamFormat(mp4dmux_push_instance_tt* instance,
                                    mp4dmux_stream_format_tt* format, int32_t stream) {
  return Guard(instance, [&] {
    if (!format) return instance->callbacks.Fail("Invalid mp4dmux_stream_format_tt parameter");
    // Fails for every number until pushed data has made a stream known.
    if (!instance->HasStream(stream)) {
      return instance->callbacks.Fail("Invalid stream number %d, range is 0 .. %d", stream,
                                      instance->stream_count - 1);
    }
    *format = instance->streams[stream].format;
    return true;
  });
}

int32_t mp4DemuxPushAddStream(mp4dmux_push_instance_tt* instance,
                              const mp4dmux_stream_settings* settings) {
  return Guard(instance, [&] {
    return CheckStreamSettings(*instance, settings) &&
           mp4dmux_push_add_stream(*instance, settings->stream, settings->bufstream);
  });
}

int32_t mp4DemuxPushRemoveStream(mp4dmux_push_instance_tt* instance,
                                 const mp4dmux_stream_settings* settings) {
  return Guard(instance, [&] {
    CheckStreamSettings(*instance, settings);
    return false;
  });
}
