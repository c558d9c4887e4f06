// Holds the interface records to the binary layout that applications are built against.

#include <cstddef>

#include "mp4demux/mp4demux.h"

#if UINTPTR_MAX == UINT64_MAX

// Applications reach these members by offset, so a member that is inserted, moved or widened must
// stop the build instead of shifting the rest. The numbers hold for 8-byte pointers, hence the
// condition above: the five members before send_info take 5 * 8 = 40 bytes, and would take 20 with
// 4-byte pointers.
static_assert(sizeof(bufstream_tt) == 112);
static_assert(offsetof(bufstream_tt, get_space) == 0);
static_assert(offsetof(bufstream_tt, reserve) == 8);
static_assert(offsetof(bufstream_tt, commit) == 16);
static_assert(offsetof(bufstream_tt, write_data) == 24);
static_assert(offsetof(bufstream_tt, get_block_size) == 32);
static_assert(offsetof(bufstream_tt, send_info) == 40);
// The step from send_info to close is 16 bytes, more than one pointer. What lies between is not
// named, but any change of its size would move `close` and fail here.
static_assert(offsetof(bufstream_tt, close) == 56);
// The push family stores its instance in this member of a record the application owns, and reads
// it back in the write operation, so both sides must agree on the place.
static_assert(offsetof(bufstream_tt, owner_context) == 72);
static_assert(offsetof(bufstream_tt, flags) == 88);
static_assert(offsetof(bufstream_tt, context) == 104);

// The first 8 bytes have no check of their own; the offset of the next member holds their size.
// `app` at 48 plus 8 bytes gives the total of 56.
static_assert(sizeof(mp4dmux_external_io_tt) == 56);
static_assert(offsetof(mp4dmux_external_io_tt, pfn_zv_external_openW) == 8);
static_assert(offsetof(mp4dmux_external_io_tt, pfn_zv_external_seek) == 16);
static_assert(offsetof(mp4dmux_external_io_tt, pfn_zv_external_read) == 24);
static_assert(offsetof(mp4dmux_external_io_tt, pfn_zv_external_close) == 32);
static_assert(offsetof(mp4dmux_external_io_tt, file_size) == 40);
static_assert(offsetof(mp4dmux_external_io_tt, app) == 48);

static_assert(sizeof(mp4dmux_sample_time_tt) == 72);
static_assert(offsetof(mp4dmux_sample_time_tt, end_ticks) == 8);
static_assert(offsetof(mp4dmux_sample_time_tt, size) == 16);
// An odd offset is possible only for a member with an alignment of 1, either by its type or
// through packing.
static_assert(offsetof(mp4dmux_sample_time_tt, time_valid) == 21);

// 82 is a multiple of neither 4 nor 8. A record with members of those alignments can have this
// size only when packed; default rules would round it up to 84 or 88.
static_assert(sizeof(mp4dmux_sample_info_tt) == 82);
static_assert(offsetof(mp4dmux_sample_info_tt, size) == 8);
static_assert(offsetof(mp4dmux_sample_info_tt, flags) == 12);
static_assert(offsetof(mp4dmux_sample_info_tt, position) == 16);
static_assert(offsetof(mp4dmux_sample_info_tt, position_copy) == 24);
static_assert(offsetof(mp4dmux_sample_info_tt, start_ticks) == 32);
// The description has room for 32 bytes, 40 to 72, and its size follows directly in a single byte
// at 72.
static_assert(offsetof(mp4dmux_sample_info_tt, pcm_description) == 40);
static_assert(offsetof(mp4dmux_sample_info_tt, pcm_description_size) == 72);
static_assert(offsetof(mp4dmux_sample_info_tt, end_of_stream) == 73);
static_assert(offsetof(mp4dmux_sample_info_tt, pcm_byte_count) == 74);

static_assert(sizeof(file_info_struct) == 100);
// A double starts at 4 here, right behind a 4-byte count. Default alignment would move it to 8, so
// this check fails if the packing is lost.
static_assert(offsetof(file_info_struct, duration) == 4);
static_assert(offsetof(file_info_struct, container) == 12);
static_assert(offsetof(file_info_struct, total_size) == 16);

// nal_length_size is the last byte, at 48, and no padding follows it. Losing the packing would
// round the size up even if the offsets stayed the same.
static_assert(sizeof(mp4dmux_video_format_tt) == 49);
static_assert(offsetof(mp4dmux_video_format_tt, level) == 2);
static_assert(offsetof(mp4dmux_video_format_tt, bit_rate) == 4);
static_assert(offsetof(mp4dmux_video_format_tt, frame_duration_100ns) == 8);
static_assert(offsetof(mp4dmux_video_format_tt, width) == 16);
static_assert(offsetof(mp4dmux_video_format_tt, height) == 20);
static_assert(offsetof(mp4dmux_video_format_tt, aspect_horizontal) == 24);
static_assert(offsetof(mp4dmux_video_format_tt, aspect_vertical) == 28);
static_assert(offsetof(mp4dmux_video_format_tt, picture_structure) == 36);
static_assert(offsetof(mp4dmux_video_format_tt, nal_length_size) == 48);

// The 8 bytes from `language` at 20 to the end are held by the total alone.
static_assert(sizeof(mp4dmux_audio_format_tt) == 28);
static_assert(offsetof(mp4dmux_audio_format_tt, channel_count) == 2);
static_assert(offsetof(mp4dmux_audio_format_tt, sample_rate) == 4);
static_assert(offsetof(mp4dmux_audio_format_tt, bit_rate) == 8);
static_assert(offsetof(mp4dmux_audio_format_tt, bits_per_sample) == 12);
static_assert(offsetof(mp4dmux_audio_format_tt, language) == 20);

// Its checked members lie at multiples of 4, so the offsets alone would not reveal a change of
// packing.
static_assert(sizeof(mp4dmux_timecode_format_tt) == 16);
static_assert(offsetof(mp4dmux_timecode_format_tt, time_scale) == 4);
static_assert(offsetof(mp4dmux_timecode_format_tt, frame_duration) == 8);
static_assert(offsetof(mp4dmux_timecode_format_tt, number_of_frames) == 12);

// mp4DemuxGetStreamFormat assigns this whole record to memory of the application. If it grew, the
// library would write past the end of a record that was compiled with 168 bytes.
static_assert(sizeof(mp4dmux_stream_format_tt) == 168);
static_assert(offsetof(mp4dmux_stream_format_tt, stream_type) == 8);
static_assert(offsetof(mp4dmux_stream_format_tt, format) == 12);
static_assert(offsetof(mp4dmux_stream_format_tt, decoder_config_size) == 52);
static_assert(offsetof(mp4dmux_stream_format_tt, decoder_config) == 60);
static_assert(offsetof(mp4dmux_stream_format_tt, sample_count) == 80);
// An 8-byte step that starts at 92, no multiple of 8. An ordinary pointer to such a member can be
// misaligned, so copy the value instead.
static_assert(offsetof(mp4dmux_stream_format_tt, duration_seconds) == 92);
static_assert(offsetof(mp4dmux_stream_format_tt, decoder_specific_info_size) == 100);
static_assert(offsetof(mp4dmux_stream_format_tt, decoder_specific_info) == 104);
static_assert(offsetof(mp4dmux_stream_format_tt, display_width) == 112);
static_assert(offsetof(mp4dmux_stream_format_tt, display_height) == 116);
static_assert(offsetof(mp4dmux_stream_format_tt, start_seconds) == 120);

// Like the stream format, this is copied out whole, so its size matters as much as its offsets.
static_assert(sizeof(stream_info_struct) == 91);
static_assert(offsetof(stream_info_struct, stream_id) == 4);
static_assert(offsetof(stream_info_struct, pcm_bits_per_sample) == 20);
// Four bytes from 21 to 25, directly behind a single byte. An aligned 4-byte member would start at
// 24 and push all that follows.
static_assert(offsetof(stream_info_struct, pcm_sample_rate) == 21);
static_assert(offsetof(stream_info_struct, pcm_channel_count) == 25);
static_assert(offsetof(stream_info_struct, frame_duration_ticks) == 26);
static_assert(offsetof(stream_info_struct, sample_count) == 30);
static_assert(offsetof(stream_info_struct, duration_seconds) == 38);
static_assert(offsetof(stream_info_struct, bits_per_sample) == 46);
static_assert(offsetof(stream_info_struct, sample_rate) == 47);
static_assert(offsetof(stream_info_struct, channel_count) == 51);
static_assert(offsetof(stream_info_struct, audio_bit_rate) == 52);
static_assert(offsetof(stream_info_struct, width) == 60);
static_assert(offsetof(stream_info_struct, height) == 64);
static_assert(offsetof(stream_info_struct, video_bit_rate) == 68);
static_assert(offsetof(stream_info_struct, decoder_config_size) == 72);
static_assert(offsetof(stream_info_struct, decoder_config) == 76);

// This record is filled by the application and read by the library, so a shifted member would make
// the library take one setting for another. The splitter members follow at 4, 12 and 20, in steps
// of one pointer.
static_assert(sizeof(mp4dmux_settings) == 156);
static_assert(offsetof(mp4dmux_settings, splitter_seek) == 4);
static_assert(offsetof(mp4dmux_settings, splitter_read) == 12);
static_assert(offsetof(mp4dmux_settings, splitter_handle) == 20);
static_assert(offsetof(mp4dmux_settings, external_io) == 28);
static_assert(offsetof(mp4dmux_settings, mp4_external_open_callback) == 32);
static_assert(offsetof(mp4dmux_settings, mp4_external_open_callbackW) == 40);
static_assert(offsetof(mp4dmux_settings, mp4_external_seek_callback) == 48);
static_assert(offsetof(mp4dmux_settings, mp4_external_read_callback) == 56);
static_assert(offsetof(mp4dmux_settings, mp4_external_close_callback) == 64);
static_assert(offsetof(mp4dmux_settings, external_io_record) == 72);
static_assert(offsetof(mp4dmux_settings, external_app) == 80);
static_assert(offsetof(mp4dmux_settings, file_size) == 88);
static_assert(offsetof(mp4dmux_settings, demuxer_option) == 96);
// The 59 bytes from here to the end have no offsets checked, so two members of equal size could
// change places there unnoticed.
static_assert(offsetof(mp4dmux_settings, open_buffer_size) == 97);

static_assert(sizeof(mp4dmux_parser_settings) == 73);
static_assert(offsetof(mp4dmux_parser_settings, pull_mode) == 4);
static_assert(offsetof(mp4dmux_parser_settings, adts_headers) == 5);
// From start_code_form to amr_header is 3 bytes, the same distance as in mp4dmux_push_settings,
// where they are at 1 and 4.
static_assert(offsetof(mp4dmux_parser_settings, start_code_form) == 6);
static_assert(offsetof(mp4dmux_parser_settings, amr_header) == 9);
static_assert(offsetof(mp4dmux_parser_settings, convert_pcm) == 10);

// A 4-byte number and an 8-byte pointer, packed. Default alignment would put the pointer at 8 and
// make the size 16.
static_assert(sizeof(mp4dmux_stream_settings) == 12);
static_assert(offsetof(mp4dmux_stream_settings, bufstream) == 4);

// The key and found groups have the same spacing, 16, 20, 24 and 32, 36, 40. Three single bytes
// follow at 48 to 50, and then 8 bytes for the time, 51 + 8 = 59.
static_assert(sizeof(mp4dmux_seek_info_tt) == 59);
static_assert(offsetof(mp4dmux_seek_info_tt, stream) == 4);
static_assert(offsetof(mp4dmux_seek_info_tt, sample) == 8);
static_assert(offsetof(mp4dmux_seek_info_tt, key_sample) == 16);
static_assert(offsetof(mp4dmux_seek_info_tt, key_decode_number) == 20);
static_assert(offsetof(mp4dmux_seek_info_tt, key_start_ticks) == 24);
static_assert(offsetof(mp4dmux_seek_info_tt, found_sample) == 32);
static_assert(offsetof(mp4dmux_seek_info_tt, found_decode_number) == 36);
static_assert(offsetof(mp4dmux_seek_info_tt, found_start_ticks) == 40);
static_assert(offsetof(mp4dmux_seek_info_tt, at_sample) == 48);
static_assert(offsetof(mp4dmux_seek_info_tt, next_key_frame) == 49);
static_assert(offsetof(mp4dmux_seek_info_tt, previous_key_frame) == 50);
static_assert(offsetof(mp4dmux_seek_info_tt, time_seconds) == 51);

// Checked apart from the pull settings, as the push family has its own record and shares no
// offsets with them.
static_assert(sizeof(mp4dmux_push_settings) == 6);
static_assert(offsetof(mp4dmux_push_settings, start_code_form) == 1);
static_assert(offsetof(mp4dmux_push_settings, amr_header) == 4);

#endif
