/*
 * Turns the pieces of one stream's samples into bytes for the application, with a time record and
 * an info record behind each sample. The first piece resets the pending records, each piece adds
 * its size and flags, and the last completes them and hands them over. A stream with a block size
 * gets the bytes written into it; otherwise the info record points to them.
 */
#include "demux/deliverer.h"

#include "demux/output_stream.h"
#include "demux/times.h"

void MP4DataDeliverer::Bind(bufstream_tt* stream) {
  writes_directly_ = stream && GetBlockSize(*stream) != 0;
  stream_ = stream;
  has_begun_ = false;
}

Status MP4DataDeliverer::Deliver(const SamplePiece& piece) {
  // Without a stream or an entry the piece is dropped but counts as taken, so that the parser goes
  // on.
  if (!stream_ || !entry_) return Status::kOk;
  has_begun_ = true;
  if (piece.is_first) BeginSample(piece);
  mp4dmux_sample_info_tt& info = pending_.info;
  // A header in front counts too: 7 bytes of ADTS header and a frame of 300 give 307.
  info.size += static_cast<uint32_t>(piece.data.size());
  if (piece.is_key_frame) info.flags |= MP4DMUX_SAMPLE_KEY_FRAME;

  const bool converts = entry_->IsPcm() && context_->converts_pcm;
  if (!(converts ? TakeAndConvertPcm(piece) : Take(piece))) return Status::kNotTaken;
  if (!piece.is_last) return Status::kOk;

  if (!piece.is_cut) info.flags |= MP4DMUX_SAMPLE_COMPLETE;
  pending_.time.size = info.size;
  if (entry_->IsPcm() && !converts) DescribePcm();
  HandOver();
  return Status::kOk;
}

void MP4DataDeliverer::BeginSample(const SamplePiece& piece) {
  const auto start = static_cast<double>(piece.start_100ns);
  const bool is_known = piece.start_100ns >= 0;
  pending_.time = {.start_ticks = RoundToTicks(start),
                   .end_ticks = RoundToTicks(static_cast<double>(piece.end_100ns)),
                   .time_valid = is_known};
  // An unknown start is -1 here, while the time record marks it through time_valid.
  pending_.info = {.flags = MP4DMUX_SAMPLE_START,
                   .position = context_->read_position,
                   .position_copy = context_->read_position,
                   .start_ticks = is_known ? TruncateToTicks(start) : -1};
  buffer_.clear();
  // Parked records that were not fetched before the next sample begins are dropped.
  context_->has_parked_records = false;
}

void MP4DataDeliverer::DescribePcm() {
  mp4dmux_sample_info_tt& info = pending_.info;
  const mp4dmux_audio_format_tt& audio = entry_->specific_format.audio;
  // Appends big-endian fields one behind the other. For MP4DMUX_TYPE_PCM, 16-bit stereo at 48000
  // Hz gives the bytes 16, 2, 0; the other types take 6 bytes, with the rate in four. A decoder
  // configuration adds its first 4 bytes to either.
  const auto put = [&info](uint32_t value, uint8_t width) {
    StoreBigEndian({&info.pcm_description[info.pcm_description_size], width}, value);
    info.pcm_description_size += width;
  };
  put(audio.bits_per_sample, 1);
  put(audio.channel_count, 1);
  if (entry_->format.stream_type == MP4DMUX_TYPE_PCM) {
    info.flags |= MP4DMUX_SAMPLE_PCM_DESCRIPTION;
    put(audio.sample_rate == 96000 ? 1 : 0, 1);
  } else {
    info.flags |= MP4DMUX_SAMPLE_LPCM_DESCRIPTION;
    put(audio.sample_rate, 4);
  }
  if (entry_->decoder_config.size() >= 4) {
    put(LoadBigEndian<uint32_t>(entry_->decoder_config.data()), 4);
  }
  info.pcm_byte_count = info.size;
}

bool MP4DataDeliverer::Take(const SamplePiece& piece) {
  if (writes_directly_) {
    return piece.is_cut || WriteToStream(*stream_, piece.data, context_->callbacks);
  }
  // A sample in one piece is not copied: the record points into the piece's own memory. Once a
  // header goes in front, the sample has two pieces and is collected.
  if (piece.is_first && piece.is_last) {
    pending_.info.data = piece.data.data();
    return true;
  }
  return Collect(piece.data);
}

bool MP4DataDeliverer::TakeAndConvertPcm(const SamplePiece& piece) {
  // The converter runs once, over the whole sample, so the pieces are collected even for a stream
  // that is written directly.
  if (!Collect(piece.data)) return false;
  if (!piece.is_last) return true;
  if (entry_->pcm_converter) entry_->pcm_converter(buffer_);
  if (!writes_directly_) return true;
  pending_.info.data = nullptr;
  return WriteToStream(*stream_, buffer_, context_->callbacks);
}

bool MP4DataDeliverer::Collect(ByteView data) {
  const size_t fill = buffer_.size();
  const uint64_t size = uint64_t{fill} + data.size();
  if (!TryResize(buffer_, size)) {
    return context_->callbacks.Fail("Unable to allocate %d bytes for a sample buffer",
                                    static_cast<int>(size));
  }
  // Growing may have moved the buffer, so the pointer in the record is set anew after each piece.
  std::ranges::copy(data, buffer_.data() + fill);
  pending_.info.data = buffer_.data();
  return true;
}

void MP4DataDeliverer::HandOver() {
  if (context_->parks_records) {
    context_->parked = pending_;
    context_->has_parked_records = true;
    return;
  }
  // The stream is tested before each record, so a Bind to null during the first send skips the
  // second.
  if (stream_) SendRecord(*stream_, MP4DMUX_INFO_SAMPLE_TIME, pending_.time);
  if (stream_) SendRecord(*stream_, MP4DMUX_INFO_SAMPLE_INFO, pending_.info);
}
