/* Lists the streams of a file and writes each to a stand-alone file: demux FILE [FOLDER] */

#include <mp4demux/mp4demux.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* `app` is the file name that main gave to mp4DemuxNew, so each message starts with the file it is
   about. */
static void print_error(void* app, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  fprintf(stderr, "%s: ", (const char*)app);
  vfprintf(stderr, format, arguments);
  fputc('\n', stderr);
  va_end(arguments);
}

/* The demuxer asks for its callbacks by name. NULL says that this program does not supply the one
   asked for. */
static mp4dmux_function_tt get_callback(void* app, const char* name) {
  (void)app;
  return strcmp(name, "err_printf_ex") == 0 ? (mp4dmux_function_tt)print_error : NULL;
}

static uint32_t write_data(bufstream_tt* stream, const uint8_t* data, uint32_t size) {
  /* With items of one byte, fwrite returns a count of bytes, so a full disk shows as a result
     smaller than `size`. */
  return size == 0 ? 0 : (uint32_t)fwrite(data, 1, size, (FILE*)stream->context);
}

static uint32_t write_directly(bufstream_tt* stream) {
  (void)stream;
  return 1;
}

/* Searches the table from the front. A type that is not listed is still written out, under the
   extension "bin". */
static const char* get_extension(uint32_t stream_type) {
  static const struct {
    uint32_t stream_type;
    const char* extension;
  } known[] = {
      {MP4DMUX_TYPE_AVC, "h264"},        {MP4DMUX_TYPE_HEVC, "hevc"},
      {MP4DMUX_TYPE_MPEG1_VIDEO, "m1v"}, {MP4DMUX_TYPE_MPEG2_VIDEO, "m2v"},
      {MP4DMUX_TYPE_MPEG4_VIDEO, "m4v"}, {MP4DMUX_TYPE_H263, "h263"},
      {MP4DMUX_TYPE_DV, "dv"},           {MP4DMUX_TYPE_JPEG2000, "j2k"},
      {MP4DMUX_TYPE_VC3, "vc3"},         {MP4DMUX_TYPE_AAC, "aac"},
      {MP4DMUX_TYPE_MPEG_AUDIO, "mp3"},  {MP4DMUX_TYPE_AC3, "ac3"},
      {MP4DMUX_TYPE_EAC3, "eac3"},       {MP4DMUX_TYPE_AMR, "amr"},
      {MP4DMUX_TYPE_DTS, "dts"},         {MP4DMUX_TYPE_PCM, "pcm"},
      {MP4DMUX_TYPE_LPCM, "pcm"},
  };
  for (size_t i = 0; i < sizeof known / sizeof known[0]; ++i) {
    if (known[i].stream_type == stream_type) return known[i].extension;
  }
  return "bin";
}

static void describe(const mp4dmux_stream_format_tt* stream, const char* path) {
  const mp4dmux_specific_format_tt* format = stream->format;
  printf("track %u: ", (unsigned)stream->stream_id);
  /* The tests rest on the order of the type constants, video first and audio next, so they must
     stay in this order. Whatever lies above both limits is called a timecode. */
  if (stream->stream_type <= MP4DMUX_TYPE_LAST_VIDEO) {
    printf("video, %u x %u", (unsigned)format->video.width, (unsigned)format->video.height);
  } else if (stream->stream_type <= MP4DMUX_TYPE_LAST_AUDIO) {
    printf("audio, %u Hz x %u", (unsigned)format->audio.sample_rate, format->audio.channel_count);
  } else {
    printf("timecode");
  }
  printf(", %llu samples, %.2f s -> %s\n", (unsigned long long)stream->sample_count,
         stream->duration_seconds, path);
}

/* Returns 0 on success. The output is filled in completely before the demuxer is given it, and the
   file stays open for main to close, even when adding the stream fails. */
static int add_stream(mp4dmux_instance_tt* demuxer, int32_t parser, int32_t number,
                      const char* folder, bufstream_tt* output) {
  const mp4dmux_stream_settings settings = {.stream = number, .bufstream = output};
  mp4dmux_stream_format_tt format;
  char path[4096];
  if (mp4DemuxGetStreamFormat(demuxer, &format, number) != 0) return 1;
  /* Stream 0 of type AVC in the folder "." becomes "./stream-0.h264". The number keeps two streams
     of the same type apart. */
  snprintf(path, sizeof path, "%s/stream-%d.%s", folder, (int)number,
           get_extension(format.stream_type));
  output->write_data = write_data;
  output->get_block_size = write_directly;
  output->context = fopen(path, "wb");
  if (!output->context) {
    perror(path);
    return 1;
  }
  describe(&format, path);
  return mp4DemuxAddStream(demuxer, parser, &settings);
}

/* Returns 0 if the whole file was delivered and 1 otherwise. It closes nothing on the way out: the
   files opened so far are found through `outputs`. */
static int demux(mp4dmux_instance_tt* demuxer, const char* name, const char* folder,
                 bufstream_tt* outputs) {
  mp4dmux_parser_settings stand_alone = {
      .adts_headers = 1, .start_code_form = 1, .amr_header = 1, .convert_pcm = 1};
  file_info_struct info;
  if (mp4DemuxOpen(demuxer, NULL, name) != 0 || mp4DemuxGetFileInfo(demuxer, &info) != 0) return 1;

  const int32_t parser = mp4DemuxNewParser(demuxer, &stand_alone);
  if (parser == 0) return 1;
  /* Every stream is added before the first push, so that none misses samples delivered early on. */
  for (int32_t i = 0; i < (int32_t)info.stream_count; ++i) {
    if (add_stream(demuxer, parser, i, folder, &outputs[i]) != 0) return 1;
  }

  uint32_t moved = 0;
  /* Each push moves a part of the file. 0 means that the end was reached, and the failure value
     has to be told apart from a count. */
  do {
    moved = mp4DemuxPush(demuxer, parser);
  } while (moved != 0 && moved != MP4DMUX_FAILED);
  return moved == MP4DMUX_FAILED;
}

int main(int argc, char** argv) {
  /* Static storage starts out zeroed, so a context of NULL marks an output that was never opened. */
  static bufstream_tt outputs[MP4DMUX_MAX_STREAMS];
  const mp4dmux_settings settings = {0};
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: %s FILE [FOLDER]\n", argv[0]);
    return 2;
  }

  mp4dmux_instance_tt* demuxer = mp4DemuxNew(get_callback, argv[1], &settings);
  int failed = demux(demuxer, argv[1], argc == 3 ? argv[2] : ".", outputs);
  /* Freed before the files are closed, because the demuxer has pointers to outputs that write to
     them. */
  mp4DemuxFree(demuxer);
  /* Outputs are opened in order and demux stops at the first failure, so the open ones have no
     gap. If the file of stream 2 cannot be created, 0 and 1 are closed and the loop ends. */
  for (int i = 0; i < MP4DMUX_MAX_STREAMS && outputs[i].context; ++i) {
    /* Buffered bytes may reach the disk only now, so a failure to close counts as a failure to
       write. */
    if (fclose((FILE*)outputs[i].context) != 0) failed = 1;
  }
  if (failed) fprintf(stderr, "%s: could not be taken apart\n", argv[1]);
  return failed;
}
