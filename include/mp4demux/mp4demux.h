/* mp4demux takes MP4, QuickTime, fragmented, Motion JPEG 2000 and DECE files apart and hands the
 * samples of each stream to a byte stream (bufstream_tt) of the application.
 *
 * The pull family reads a file itself, by name or through the application's I/O callbacks:
 *
 *   mp4DemuxNew, mp4DemuxOpen
 *   mp4DemuxGetFileInfo, mp4DemuxGetStreamFormat for each stream
 *   mp4DemuxNewParser, mp4DemuxAddStream for each wanted stream
 *   mp4DemuxPush until it returns 0, with mp4DemuxSeek as needed
 *   mp4DemuxFree
 *
 * The push family is given the file's bytes, in order, as they arrive:
 *
 *   mp4DemuxPushNew, mp4DemuxPushInitStream
 *   input.write_data(...), offering again what it did not take, until mp4DemuxPushGetFileInfo
 *     returns 0
 *   mp4DemuxPushGetStreamFormat for each stream, mp4DemuxPushAddStream for each wanted one
 *   input.write_data(...) for the rest of the file
 *   mp4DemuxPushFree
 *
 * Unless it says otherwise, a function returns 0 for success and 1 for failure, and explains a
 * failure to the error callback. A null instance fails without a message.
 *
 * Zero a record before filling it. The library reads the records it is given only during the call.
 * Fields named "reserved" are not read, and are written as 0.
 *
 * The library starts no thread and takes no lock. One instance is used by one thread at a time;
 * separate instances are independent. Callbacks run on the calling thread, and must not call back
 * into their own instance.
 */
#ifndef MP4DEMUX_MP4DEMUX_H
#define MP4DEMUX_MP4DEMUX_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define MP4DMUX_EXPORT __attribute__((visibility("default")))
#else
#define MP4DMUX_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A "tick" is the unit of most times. */
#define MP4DMUX_TICKS_PER_SECOND 27000000

/* The failure result of mp4DemuxPush and of a request in pull mode. */
#define MP4DMUX_FAILED 0xFFFFFFFFu

/* Streams behind these are left out. */
#define MP4DMUX_MAX_STREAMS 64

/* Callbacks */

typedef void* (*mp4dmux_malloc_tt)(void* app, uint64_t size);
typedef void (*mp4dmux_free_tt)(void* app, void* block);
typedef void (*mp4dmux_printf_tt)(void* app, const char* format, ...);
typedef void (*mp4dmux_function_tt)(void);

/* Returns the application's callback of that name, cast to mp4dmux_function_tt, or null:
 *
 *   "malloc_ex"      mp4dmux_malloc_tt   Used only as a pair; otherwise malloc and free serve.
 *   "free_ex"        mp4dmux_free_tt     Blocks are aligned as those of malloc are.
 *   "err_printf_ex"  mp4dmux_printf_tt   One sentence for each failure, without a line end.
 *   "wrn_printf_ex"  mp4dmux_printf_tt   Asked for, and never called.
 *   "inf_printf_ex"  mp4dmux_printf_tt   Asked for, and never called.
 */
typedef mp4dmux_function_tt (*mp4dmux_get_callback_tt)(void* app, const char* name);

/* Byte streams */

/* The receiver of one stream's samples, or the input of the push family. It belongs to the
 * application and must outlive the parser or push instance that uses it. The library calls only
 * get_space, write_data, get_block_size and send_info. */
typedef struct bufstream_tt bufstream_tt;
struct bufstream_tt {
  /* Push family: while this returns 0, the stream's samples are dropped. */
  uint32_t (*get_space)(bufstream_tt* stream);
  uint8_t* (*reserve)(bufstream_tt* stream, uint32_t size);
  uint32_t (*commit)(bufstream_tt* stream, uint32_t size);
  /* Returns how many bytes it took; taking fewer than `size` is a failure. `data` lives until the
   * call returns. */
  uint32_t (*write_data)(bufstream_tt* stream, const uint8_t* data, uint32_t size);
  /* Asked once when the stream is added. Not 0: samples are written to write_data, piece by piece.
   * 0: the pull family collects each, and mp4dmux_sample_info_tt points to it. */
  uint32_t (*get_block_size)(bufstream_tt* stream);
  /* Receives the records behind each sample; see MP4DMUX_INFO_SAMPLE_TIME. Returns 0. */
  uint32_t (*send_info)(bufstream_tt* stream, uint32_t offset, uint32_t id, void* record,
                        uint32_t size);
  void* reserved_48;
  void (*close)(bufstream_tt* stream);
  void* reserved_64;
  /* Set by the library when it installs an operation of its own. */
  void* owner_context;
  void* reserved_80;
  uint32_t flags;
  void* reserved_96;
  /* For whoever implements the stream. */
  void* context;
};

/* The ids of send_info. The pull family sends both records, in this order, behind the last piece of
 * each sample. The push family sends the first behind each write. */
enum {
  MP4DMUX_INFO_SAMPLE_TIME = 0xF001000, /* mp4dmux_sample_time_tt */
  MP4DMUX_INFO_SAMPLE_INFO = 0xD1000    /* mp4dmux_sample_info_tt */
};

/* mp4dmux_sample_info_tt.flags */
enum {
  MP4DMUX_SAMPLE_START = 0x1,
  /* Every byte of the sample has been delivered. A record without it closes a sample that the end
   * of a file of a list has cut, in front of the next file's samples. */
  MP4DMUX_SAMPLE_COMPLETE = 0x4,
  MP4DMUX_SAMPLE_KEY_FRAME = 0x8,
  MP4DMUX_SAMPLE_PCM_DESCRIPTION = 0x200000,
  MP4DMUX_SAMPLE_LPCM_DESCRIPTION = 0x400000
};

/* mp4dmux_stream_format_tt.stream_type */
enum {
  MP4DMUX_TYPE_UNKNOWN = 0, /* Push family only. */

  MP4DMUX_TYPE_FIRST_VIDEO = 2,
  MP4DMUX_TYPE_MPEG1_VIDEO = 2,
  MP4DMUX_TYPE_MPEG2_VIDEO = 3,
  MP4DMUX_TYPE_MPEG4_VIDEO = 4,
  MP4DMUX_TYPE_H263 = 5,
  MP4DMUX_TYPE_AVC = 10,
  MP4DMUX_TYPE_HEVC = 13,
  MP4DMUX_TYPE_DV = 20,
  MP4DMUX_TYPE_JPEG2000 = 25,
  MP4DMUX_TYPE_VC3 = 30,
  MP4DMUX_TYPE_LAST_VIDEO = 127,

  MP4DMUX_TYPE_FIRST_AUDIO = 131,
  MP4DMUX_TYPE_MPEG_AUDIO = 131,
  MP4DMUX_TYPE_AAC = 141,
  MP4DMUX_TYPE_AC3 = 150,
  MP4DMUX_TYPE_EAC3 = 151,
  MP4DMUX_TYPE_AMR = 160,
  MP4DMUX_TYPE_DTS = 172,
  MP4DMUX_TYPE_PCM = 230,  /* "twos", "sowt" */
  MP4DMUX_TYPE_LPCM = 231, /* "lpcm", "in24", "in32", "fl32", "fl64", "raw " */
  MP4DMUX_TYPE_IMA_ADPCM = 232,
  MP4DMUX_TYPE_MS_ADPCM = 233,
  MP4DMUX_TYPE_ALAW = 241,
  MP4DMUX_TYPE_ULAW = 242,
  MP4DMUX_TYPE_LAST_AUDIO = 258,

  MP4DMUX_TYPE_TIMECODE = 270
};

/* stream_info_struct.code, which tells variants of a stream type apart. */
enum {
  MP4DMUX_CODE_NONE = 0, /* HEVC, "dvh2" and timecode. */
  MP4DMUX_CODE_MPEG4_VIDEO = 1,
  MP4DMUX_CODE_H263 = 2,
  MP4DMUX_CODE_AVC = 3,     /* Stored with NAL unit lengths. */
  MP4DMUX_CODE_H264 = 4,    /* In start-code form. */
  MP4DMUX_CODE_DV_AVD1 = 5, /* The DV codes are named for their sample-entry formats. */
  MP4DMUX_CODE_JPEG2000 = 6,
  MP4DMUX_CODE_MPEG_VIDEO = 7,
  MP4DMUX_CODE_DV_DVH6 = 8,
  MP4DMUX_CODE_DV_DVH5 = 9,
  MP4DMUX_CODE_DV_DVC = 10,
  MP4DMUX_CODE_DV_DVCP = 11,
  MP4DMUX_CODE_DV_DV5N = 12,
  MP4DMUX_CODE_VC3 = 13,
  MP4DMUX_CODE_DV_DV5P = 14,
  MP4DMUX_CODE_DV_DVH3 = 15,
  MP4DMUX_CODE_DV_DVHP = 16,
  MP4DMUX_CODE_DV_DVHQ = 17,
  MP4DMUX_CODE_DV_DVPP = 18,
  MP4DMUX_CODE_AAC = 33,
  MP4DMUX_CODE_AMR = 34,
  MP4DMUX_CODE_MPEG_AUDIO = 35,
  MP4DMUX_CODE_PCM = 36,
  MP4DMUX_CODE_LPCM = 37,
  MP4DMUX_CODE_AC3 = 38,
  MP4DMUX_CODE_EAC3 = 39,
  MP4DMUX_CODE_DTS = 40,
  MP4DMUX_CODE_ALAW = 41,
  MP4DMUX_CODE_ULAW = 48,
  MP4DMUX_CODE_IMA_ADPCM = 49,
  MP4DMUX_CODE_MS_ADPCM = 50
};

/* mp4dmux_video_format_tt.picture_structure */
enum { MP4DMUX_PICTURE_INTERLACED = 0x1, MP4DMUX_PICTURE_PROGRESSIVE = 0x2 };

/* The decoder configuration of PCM and LPCM streams is a big-endian 32-bit word of these flags. */
enum {
  MP4DMUX_PCM_FLOAT = 0x1,
  MP4DMUX_PCM_BIG_ENDIAN = 0x2,
  MP4DMUX_PCM_SIGNED = 0x4,
  MP4DMUX_PCM_PACKED = 0x8
};

/* file_info_struct.container */
enum { MP4DMUX_CONTAINER_MP4 = 7 };

/* The application's I/O, with handles as wide as a pointer. Positions count from the start of the
 * file. Open and seek return 0 for success. Read returns the bytes it read, which may be fewer than
 * `size`; 0 at the end of the file; and a negative number for an error. Each parser opens the file
 * for itself. The wide-character open may stand in for the other in mp4DemuxNew, but no file is
 * opened with it. */
typedef struct mp4dmux_external_io_tt {
  int32_t (*pfn_zv_external_open)(void* app, const char* name, void** handle);
  int32_t (*pfn_zv_external_openW)(void* app, const wchar_t* name, void** handle);
  int32_t (*pfn_zv_external_seek)(void* app, void* handle, int64_t position);
  int32_t (*pfn_zv_external_read)(void* app, void* handle, uint8_t* buffer, uint32_t size);
  void (*pfn_zv_external_close)(void* app, void** handle);
  uint64_t file_size;
  void* app;
} mp4dmux_external_io_tt;

#pragma pack(push, 1)

/* Records that follow each sample */

typedef struct mp4dmux_sample_time_tt {
  int64_t start_ticks;
  int64_t end_ticks;
  uint32_t size; /* Of the sample as delivered. */
  uint8_t reserved_20;
  uint8_t time_valid; /* 0 for a negative start, and always in the push family. */
  uint8_t reserved_22[50];
} mp4dmux_sample_time_tt;

typedef struct mp4dmux_sample_info_tt {
  /* The collected sample, or null if it went to write_data. It lives until the next call on its
   * parser. */
  const uint8_t* data;
  uint32_t size;
  uint32_t flags;
  /* Where the parser stood in the input when the step that began the sample started. */
  uint64_t position;
  uint64_t position_copy;
  int64_t start_ticks; /* -1 for a negative start. */
  /* For PCM and LPCM streams that are not converted: the bits per sample; the channel count; for
   * PCM one byte that is 1 at 96000 Hz, for LPCM the rate as four big-endian bytes; and then the
   * decoder configuration. */
  uint8_t pcm_description[32];
  uint8_t pcm_description_size;
  uint8_t end_of_stream; /* Pull mode: 1 in the otherwise empty record behind the last sample. */
  uint32_t pcm_byte_count;
  uint8_t reserved_78[4];
} mp4dmux_sample_info_tt;

/* Records that describe the input */

typedef struct file_info_struct {
  uint32_t stream_count;
  double duration;     /* Pull family: in seconds. Push family: in ticks. */
  uint32_t container;  /* Pull family: MP4DMUX_CONTAINER_MP4. */
  uint64_t total_size; /* Pull family: of all files. Push family: the bytes taken so far. */
  uint8_t reserved_24[76];
} file_info_struct;

typedef struct mp4dmux_video_format_tt {
  uint16_t profile;             /* Pull family. AVC and HEVC: profile_idc. DV: 25, 50 or 100. */
  uint16_t level;               /* Pull family. */
  uint32_t bit_rate;            /* The average, in bits per second. */
  int64_t frame_duration_100ns; /* The average. */
  uint32_t width;
  uint32_t height;
  /* The aspect ratio of the picture (pull family) or of a pixel (push family); 0 if unknown. */
  uint32_t aspect_horizontal;
  uint32_t aspect_vertical;
  uint32_t reserved_32;
  uint32_t picture_structure;
  uint8_t reserved_40[8];
  uint8_t nal_length_size; /* AVC and HEVC: of the samples as stored. */
} mp4dmux_video_format_tt;

typedef struct mp4dmux_audio_format_tt {
  uint16_t profile; /* 3 for MPEG audio, otherwise 0. */
  uint16_t channel_count;
  uint32_t sample_rate;
  uint32_t bit_rate; /* The average, in bits per second. */
  uint32_t bits_per_sample;
  uint32_t reserved_16;
  uint16_t language[4]; /* Three letters of ISO 639-2/T, and a 0. */
} mp4dmux_audio_format_tt;

typedef struct mp4dmux_timecode_format_tt {
  uint32_t flags;
  uint32_t time_scale;
  uint32_t frame_duration; /* In units of the time scale. */
  uint32_t number_of_frames;
} mp4dmux_timecode_format_tt;

/* The member that counts follows from the stream type. */
typedef union mp4dmux_specific_format_tt {
  mp4dmux_video_format_tt video;
  mp4dmux_audio_format_tt audio;
  mp4dmux_timecode_format_tt timecode;
} mp4dmux_specific_format_tt;

/* Its pointers belong to the library, and live until the input is closed or the instance freed. */
typedef struct mp4dmux_stream_format_tt {
  uint32_t stream_id; /* The track's ID. */
  uint32_t reserved_4;
  uint32_t stream_type;
  const mp4dmux_specific_format_tt* format; /* Null for MP4DMUX_TYPE_UNKNOWN. */
  uint8_t reserved_20[32];
  /* The configuration as the file has it, such as an AVCDecoderConfigurationRecord or an
   * AudioSpecificConfig, or null. The push family gives AVC and HEVC parameter sets here. */
  uint16_t decoder_config_size;
  uint8_t reserved_54[6];
  const uint8_t* decoder_config;
  uint8_t reserved_68[12];
  uint64_t sample_count; /* Frames, for uncompressed audio and for video of one field a sample. */
  uint32_t reserved_88;
  double duration_seconds; /* Pull family. */
  /* Pull family: what a stand-alone stream begins with, such as parameter sets behind start codes
   * or the first ADTS header, or null. Null for AAC whose frames ADTS cannot state. */
  uint32_t decoder_specific_info_size;
  const uint8_t* decoder_specific_info;
  uint32_t display_width;
  uint32_t display_height;
  int64_t start_seconds; /* Of the stream's first sample in the file, truncated. */
  uint8_t reserved_128[40];
} mp4dmux_stream_format_tt;

/* Much of the same in one flat record. */
typedef struct stream_info_struct {
  uint32_t code;
  uint32_t stream_id;
  uint8_t reserved_8[12];
  uint8_t pcm_bits_per_sample; /* These three: uncompressed audio only. */
  uint32_t pcm_sample_rate;
  uint8_t pcm_channel_count;
  uint32_t frame_duration_ticks;
  uint64_t sample_count;
  double duration_seconds;
  uint8_t bits_per_sample;
  uint32_t sample_rate;
  uint8_t channel_count;
  uint32_t audio_bit_rate;
  uint32_t reserved_56;
  uint32_t width;
  uint32_t height;
  uint32_t video_bit_rate;
  uint32_t decoder_config_size;
  const uint8_t* decoder_config;
  uint8_t reserved_84[7];
} stream_info_struct;

/* Records that the application fills */

/* All zeros read files by name through the operating system. */
typedef struct mp4dmux_settings {
  /* Not 0: the input is one nameless source of file_size bytes, which all parsers share. Its
   * callbacks answer as those of mp4dmux_external_io_tt do. */
  uint32_t splitter_mode;
  int32_t (*splitter_seek)(void* handle, uint64_t position);
  int32_t (*splitter_read)(void* handle, uint8_t* buffer, uint32_t size);
  void* splitter_handle;

  /* Not 0: media files are reached through external_io_record or, if that is null, through the five
   * callbacks here. These answer as that record's do, but open returns a handle, or -1. */
  uint32_t external_io;
  int32_t (*mp4_external_open_callback)(void* app, const char* name);
  int32_t (*mp4_external_open_callbackW)(void* app, const wchar_t* name);
  int32_t (*mp4_external_seek_callback)(void* app, int32_t handle, int64_t position);
  int32_t (*mp4_external_read_callback)(void* app, int32_t handle, uint8_t* buffer, uint32_t size);
  void (*mp4_external_close_callback)(void* app, int32_t handle);
  const mp4dmux_external_io_tt* external_io_record;
  void* external_app;
  uint64_t file_size; /* In splitter mode, and of each file behind the five callbacks. */

  /* Not 0: opening stops at the first media data once the movie box has been read, so later
   * fragments are left out. */
  uint8_t demuxer_option;
  uint32_t open_buffer_size; /* Of the read buffer while opening; 0 means 2 MiB. */
  uint8_t reserved_101[55];
} mp4dmux_settings;

typedef struct mp4dmux_parser_settings {
  /* In: the least size of the read buffer, or 0. Out: the size chosen. */
  uint32_t buffer_size;
  /* Not 0: the parser takes one stream, whose samples are asked for; see mp4DemuxAddStream. */
  uint8_t pull_mode;
  /* Not 0: each AAC frame gets an ADTS header, and behind it the configuration's program config
   * element where it has one. Frames that ADTS cannot state come as stored. */
  uint8_t adts_headers;
  /* Not 0: AVC and HEVC samples get start codes in place of NAL unit lengths. Their key frames,
   * and those of MPEG-4 Visual, get the decoder-specific information in front. */
  uint8_t start_code_form;
  uint8_t reserved_7[2];
  /* Not 0: an AMR stream begins with the header of an AMR file, again after a seek to its start.
   * The files of a list make one stream: a further file's frames get the header only where the
   * stream begins among them. */
  uint8_t amr_header;
  /* Not 0: PCM and LPCM samples become little-endian, and 8-bit ones unsigned. */
  uint8_t convert_pcm;
  uint8_t reserved_11[62];
} mp4dmux_parser_settings;

typedef struct mp4dmux_stream_settings {
  int32_t stream; /* From 0. */
  bufstream_tt* bufstream;
} mp4dmux_stream_settings;

typedef struct mp4dmux_seek_info_tt {
  /* In. */
  uint32_t parser;
  int32_t stream;
  /* From 0, in presentation order, over all files of a list; for uncompressed audio, a frame. It
   * picks the file of a list and, unless time_seconds is above 0, the sample. */
  int64_t sample;

  /* Out: the key frame from which decoding starts, and the sample that was found. */
  uint32_t key_sample;
  uint32_t key_decode_number;
  int64_t key_start_ticks;
  uint32_t found_sample;
  uint32_t found_decode_number;
  int64_t found_start_ticks;

  /* In. */
  uint8_t at_sample; /* Not 0: go to the sample itself, not to its key frame. */
  /* Either not 0: only find the video key frame after or before the sample, and stay in place. */
  uint8_t next_key_frame;
  uint8_t previous_key_frame;
  /* Video: finds the first frame that starts at or after it. Audio: the sample that holds it. */
  double time_seconds;
} mp4dmux_seek_info_tt;

typedef struct mp4dmux_push_settings {
  /* Not 0: AAC frames get ADTS headers as with adts_headers of mp4dmux_parser_settings. */
  uint8_t adts_headers;
  /* Not 0: AVC parameter sets stand behind start codes, as AVC and HEVC samples always do here. */
  uint8_t start_code_form;
  uint8_t reserved_2[2];
  uint8_t amr_header; /* Not 0: an AMR stream begins with the header of an AMR file. */
  uint8_t reserved_5;
} mp4dmux_push_settings;

#pragma pack(pop)

/* The pull family */

typedef struct mp4dmux_instance_tt mp4dmux_instance_tt;

/* Returns a new instance, or null. `get_callback` may be null; `app` goes to every callback. */
MP4DMUX_EXPORT mp4dmux_instance_tt* mp4DemuxNew(mp4dmux_get_callback_tt get_callback, void* app,
                                                const mp4dmux_settings* settings);

/* Releases the instance and all that it owns, its parsers included. */
MP4DMUX_EXPORT void mp4DemuxFree(mp4dmux_instance_tt* instance);

/* Opens and indexes a media file, or the files of a list. `name` has fewer than 1024 characters,
 * and is not read in splitter mode. `reserved` is never read.
 *
 * A list is a text file whose name ends in ".vlk" or ".VLK". Its first line begins with "XMP4", and
 * each further line is a file name and a ';'. The names are taken from the list's folder, unless
 * the first of them holds a '/'. The files have the same tracks, and are delivered one after
 * another; a file that ends early ends there, and the next goes on. */
MP4DMUX_EXPORT int32_t mp4DemuxOpen(mp4dmux_instance_tt* instance, void* reserved,
                                    const char* name);

/* Releases the parsers and the input; the instance can open another. */
MP4DMUX_EXPORT void mp4DemuxClose(mp4dmux_instance_tt* instance);

/* These three describe the open input. Counts and durations are summed over a list. */
MP4DMUX_EXPORT int32_t mp4DemuxGetFileInfo(mp4dmux_instance_tt* instance, file_info_struct* info);
MP4DMUX_EXPORT int32_t mp4DemuxGetStreamFormat(mp4dmux_instance_tt* instance,
                                               mp4dmux_stream_format_tt* format, int32_t stream);
MP4DMUX_EXPORT int32_t mp4DemuxGetStreamInfo(mp4dmux_instance_tt* instance,
                                             stream_info_struct* info, int32_t stream);

/* Stores the length of the DECE metadata text in `size` and, unless `buffer` is null, copies the
 * text without a terminator. Returns 0, or -1 if there is no such text or it does not fit. */
MP4DMUX_EXPORT int32_t mp4DemuxGetUVMetaData(mp4dmux_instance_tt* instance, uint8_t* buffer,
                                             uint32_t buffer_size, uint32_t* size);

/* Makes a parser: a read position of its own, at the start of the input. Up to 32 exist at a time.
 * Returns its number, or 0. */
MP4DMUX_EXPORT int32_t mp4DemuxNewParser(mp4dmux_instance_tt* instance,
                                         mp4dmux_parser_settings* settings);
MP4DMUX_EXPORT void mp4DemuxFreeParser(mp4dmux_instance_tt* instance, int32_t parser);

/* Has the parser deliver a stream to a byte stream, in place of any that it was delivered to.
 *
 * In pull mode the parser goes to the stream's first sample, and the library takes over the byte
 * stream's send_info and owner_context until the stream is removed or the parser freed. Calling
 * that send_info with MP4DMUX_INFO_SAMPLE_INFO delivers the next sample and fills in its record;
 * with MP4DMUX_INFO_SAMPLE_TIME it fills in that sample's times. It returns 0 or MP4DMUX_FAILED. */
MP4DMUX_EXPORT int32_t mp4DemuxAddStream(mp4dmux_instance_tt* instance, int32_t parser,
                                         const mp4dmux_stream_settings* settings);

/* Stops delivering a stream. Only the stream number of `settings` is read. */
MP4DMUX_EXPORT int32_t mp4DemuxRemoveStream(mp4dmux_instance_tt* instance, int32_t parser,
                                            const mp4dmux_stream_settings* settings);

/* Moves the parser one step through the input, in file order, delivering at most one sample that
 * has bytes, or a piece of it. Returns the bytes it moved; 0 at the end, also where the last file
 * ends early; or MP4DMUX_FAILED. A sample that the end of a file cuts is never delivered as
 * complete. A seek recovers from the end and from a failure. */
MP4DMUX_EXPORT uint32_t mp4DemuxPush(mp4dmux_instance_tt* instance, int32_t parser);

/* Finds a sample of one stream and moves the parser to its key frame. The parser's other streams go
 * on from that place in the file, but not from before where they were last sought themselves. */
MP4DMUX_EXPORT int32_t mp4DemuxSeek(mp4dmux_instance_tt* instance, mp4dmux_seek_info_tt* info);

/* A sleeping parser has closed its file and released its read buffer; it wakes where it stood. In
 * splitter mode neither does anything. */
MP4DMUX_EXPORT int32_t mp4DemuxSleepParser(mp4dmux_instance_tt* instance, int32_t parser);
MP4DMUX_EXPORT int32_t mp4DemuxWakeParser(mp4dmux_instance_tt* instance, int32_t parser);

/* Tells that the parser's current file has grown. A plain file is measured again; otherwise `size`
 * is its new size. The index stays as it is, and a parser that has ended goes on after a seek. */
MP4DMUX_EXPORT int32_t mp4DemuxUpdateFilesize(mp4dmux_instance_tt* instance, int32_t parser,
                                              uint64_t size);

/* Tells that the source has been moved, so that the parser seeks before its next read. A `handle`
 * that is not null becomes the splitter_handle. */
MP4DMUX_EXPORT int32_t mp4DemuxSetFirstSplitRead(mp4dmux_instance_tt* instance, int32_t parser,
                                                 void* handle);

/* The push family */

typedef struct mp4dmux_push_instance_tt mp4dmux_push_instance_tt;

/* Returns a new instance, or null. `get_callback` may be null; `app` goes to every callback. */
MP4DMUX_EXPORT mp4dmux_push_instance_tt* mp4DemuxPushNew(mp4dmux_get_callback_tt get_callback,
                                                         void* app,
                                                         const mp4dmux_push_settings* settings);

/* Releases the instance. Its input must not be written to afterwards. */
MP4DMUX_EXPORT void mp4DemuxPushFree(mp4dmux_push_instance_tt* instance);

/* Installs the library's write_data and owner_context in `input`. Returns -1 for a null instance.
 *
 * That write_data delivers samples before it returns, never changes the bytes, and returns how many
 * of them it took. It takes only whole samples and, but for media data, whole boxes; and it returns
 * behind the movie box, so that streams can be added. Offer the rest again, with more behind it if
 * nothing was taken. Media data that comes before any movie box is never taken. */
MP4DMUX_EXPORT int32_t mp4DemuxPushInitStream(mp4dmux_push_instance_tt* instance,
                                              bufstream_tt* input);

/* Fills `info`. Returns -1 while no stream is known. A later movie box adds its streams. */
MP4DMUX_EXPORT int32_t mp4DemuxPushGetFileInfo(mp4dmux_push_instance_tt* instance,
                                               file_info_struct* info);
MP4DMUX_EXPORT int32_t mp4DemuxPushGetStreamFormat(mp4dmux_push_instance_tt* instance,
                                                   mp4dmux_stream_format_tt* format,
                                                   int32_t stream);

/* Has a stream delivered to a byte stream. Each sample is one write; so is each header, and the
 * decoder configuration in front of the first video sample. */
MP4DMUX_EXPORT int32_t mp4DemuxPushAddStream(mp4dmux_push_instance_tt* instance,
                                             const mp4dmux_stream_settings* settings);

/* Always returns 1: the push family does not remove streams. */
MP4DMUX_EXPORT int32_t mp4DemuxPushRemoveStream(mp4dmux_push_instance_tt* instance,
                                                const mp4dmux_stream_settings* settings);

/* About the library */

enum { MP4DMUX_API_GET_INFO = 1 };

/* What mp4dmux_get_info_tt writes to `out`. Texts come without a terminator. */
enum {
  MP4DMUX_GETINFO_INTERFACE = 3, /* The uint32_t 1. */
  MP4DMUX_GETINFO_VERSION = 4,   /* 12 characters. */
  MP4DMUX_GETINFO_PLATFORM = 5   /* "ZVPLATFORM_X64", or "ZVPLATFORM_IA32" in a 32-bit build. */
};

typedef int32_t (*mp4dmux_get_info_tt)(int32_t id, void* out);

/* Returns the information function for MP4DMUX_API_GET_INFO, and null for any other id. */
MP4DMUX_EXPORT mp4dmux_get_info_tt mp4DemuxGetAPIExt(int32_t id);

#ifdef __cplusplus
}
#endif

#endif
