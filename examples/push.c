/* Takes a movie apart as it arrives on standard input, and counts what each stream is given. */

#include <mp4demux/mp4demux.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { BLOCK_SIZE = 4096 };

typedef struct {
  bufstream_tt stream;
  unsigned long long bytes;
  int64_t end_ticks;
} counter;

static counter counters[MP4DMUX_MAX_STREAMS];
static uint32_t stream_count;

static uint32_t count_bytes(bufstream_tt* stream, const uint8_t* data, uint32_t size) {
  (void)data;
  ((counter*)stream->context)->bytes += size;
  return size;
}

static uint32_t note_time(bufstream_tt* stream, uint32_t offset, uint32_t id, void* record,
                          uint32_t size) {
  (void)offset, (void)id, (void)size;
  ((counter*)stream->context)->end_ticks = ((const mp4dmux_sample_time_tt*)record)->end_ticks;
  return 0;
}

/* A write returns behind the movie box, before it has delivered any sample of the new streams. */
static void add_new_streams(mp4dmux_push_instance_tt* demuxer) {
  file_info_struct info;
  if (mp4DemuxPushGetFileInfo(demuxer, &info) != 0) return;
  for (; stream_count < info.stream_count; ++stream_count) {
    counter* output = &counters[stream_count];
    const mp4dmux_stream_settings settings = {(int32_t)stream_count, &output->stream};
    output->stream.write_data = count_bytes;
    output->stream.send_info = note_time;
    output->stream.context = output;
    mp4DemuxPushAddStream(demuxer, &settings);
  }
}

/* Returns 0 if all of the input was taken. */
static int feed(mp4dmux_push_instance_tt* demuxer, bufstream_tt* input) {
  uint8_t* pending = NULL; /* What has arrived and has not been taken yet. */
  size_t size = 0;
  size_t arrived = 0;
  do {
    uint8_t* larger = size <= UINT32_MAX - BLOCK_SIZE ? realloc(pending, size + BLOCK_SIZE) : NULL;
    if (!larger) break;
    pending = larger;
    arrived = fread(pending + size, 1, BLOCK_SIZE, stdin);
    size += arrived;

    /* A write that takes nothing is waiting for the rest of a box or sample. */
    uint32_t taken = 0;
    while ((taken = input->write_data(input, pending, (uint32_t)size)) != 0) {
      size -= taken;
      memmove(pending, pending + taken, size);
      add_new_streams(demuxer);
    }
  } while (arrived != 0);
  free(pending);
  return size != 0 || !feof(stdin);
}

int main(void) {
  const mp4dmux_push_settings settings = {.adts_headers = 1, .start_code_form = 1, .amr_header = 1};
  bufstream_tt input = {0};
  mp4dmux_push_instance_tt* demuxer = mp4DemuxPushNew(NULL, NULL, &settings);
  const int failed = mp4DemuxPushInitStream(demuxer, &input) != 0 || feed(demuxer, &input) != 0;
  mp4DemuxPushFree(demuxer);

  for (uint32_t i = 0; i < stream_count; ++i) {
    printf("stream %u: %llu bytes, up to %.2f s\n", (unsigned)i, counters[i].bytes,
           (double)counters[i].end_ticks / MP4DMUX_TICKS_PER_SECOND);
  }
  if (!failed && stream_count != 0) return 0;
  fputs("The input is not a whole movie with its movie box in front.\n", stderr);
  return 1;
}
