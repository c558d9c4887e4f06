#include "demux/sample_analysis.h"

#include <array>

#include "boxes/entries/formats.h"
#include "demux/audio_headers.h"
#include "spl/mpeg_audio/frame_header.h"

namespace {

constexpr uint32_t kAc3HeaderSize = 20;
constexpr size_t kMpegAudioHeaderSize = 4;
constexpr uint32_t kTimecodeSize = 4;

uint32_t GetPcmFormatFlags(const SampleEntryRecord& entry) {
  if (entry.size_of_struct_only != 0) return entry.format_specific_flags;
  const uint32_t byte_order = entry.is_little_endian ? 0 : MP4DMUX_PCM_BIG_ENDIAN;
  switch (entry.format) {
    case "twos"_4cc:
      return MP4DMUX_PCM_PACKED | MP4DMUX_PCM_SIGNED | MP4DMUX_PCM_BIG_ENDIAN;
    case "sowt"_4cc:
      return MP4DMUX_PCM_PACKED | MP4DMUX_PCM_SIGNED;
    case "raw "_4cc:
      return MP4DMUX_PCM_PACKED | MP4DMUX_PCM_BIG_ENDIAN;
    case "fl32"_4cc:
    case "fl64"_4cc:
      return MP4DMUX_PCM_PACKED | MP4DMUX_PCM_FLOAT | byte_order;
    default:
      return MP4DMUX_PCM_PACKED | MP4DMUX_PCM_SIGNED | byte_order;
  }
}

// Writers of ISO/IEC 14496-14 files leave the channel count of an "mp4a" entry at 2 whatever the
// stream holds, and MPEG audio has no configuration that would tell, so the frame header does.
void DescribeMpegAudio(ByteView head, StreamInfoRecord& record) {
  SPL_AES::AESHdr header;
  if (!header.Parse(head)) return;
  record.channel_count = header.mode == SPL_AES::Mode::kSingleChannel ? 1 : 2;
  record.sampling_rate = header.sample_rate;
}

// The ADTS header of the first frame needs only the frame's size, which the tables give.
void DescribeAdts(const AnalysisContext& context) {
  StreamInfoRecord& record = context.record;
  const ByteView config = record.configuration_records.Get(1);
  if (config.empty() || !context.HasSample(0)) return;
  // Empty where ADTS cannot state the frames, which then come as they are stored.
  if (std::optional<AdtsHeader> header = AdtsHeader::FromConfig(config)) {
    record.decoder_specific_info.Set(1, header->ForFrame(context.track.GetEntryAt(0).size));
  }
}

// AC-3 and MPEG audio are described by the head of their first frame, where the file holds it.
Status AnalyzeFirstAudioFrame(const AnalysisContext& context) {
  StreamInfoRecord& record = context.record;
  const bool is_ac3 = record.codec == "ac-3"_4cc || record.codec == "ec-3"_4cc;
  if (!is_ac3 && record.codec != "mp3 "_4cc) return Status::kOk;
  AppBytes head = context.MakeBuffer();
  RETURN_IF_FAILED(context.ReadSample(0, head, kAc3HeaderSize));
  if (head.empty()) return Status::kOk;
  if (is_ac3) {
    context.SetConfiguration(head);
  } else {
    context.SetConfiguration(ByteView(head).first(std::min(head.size(), kMpegAudioHeaderSize)));
    DescribeMpegAudio(head, record);
  }
  return Status::kOk;
}

}  // namespace

bool AnalysisContext::HasSample(uint32_t position) const {
  return position < track.GetCount() && track.GetEntryAt(position).size != 0;
}

Status AnalysisContext::ReadSample(uint32_t position, AppBytes& bytes, uint32_t limit) const {
  bytes.clear();
  if (!HasSample(position)) return Status::kOk;
  const SampleIndexEntry& sample = track.GetEntryAt(position);
  if (sample.GetEnd() > file.GetSize()) return Status::kOk;
  const uint32_t size = std::min(sample.size, limit);
  if (size > file.allowance || !TryResize(bytes, size)) return Status::kOk;
  file.allowance -= size;
  Status status = file.stream.Seek(sample.offset);
  if (status == Status::kOk) status = file.stream.Read(bytes.data(), bytes.size());
  if (status != Status::kOk) bytes.clear();
  return status;
}

void AnalysisContext::SetConfiguration(ByteView bytes) const {
  record.decoder_specific_info.Set(1, bytes);
  record.configuration_records.Set(1, bytes);
}

Status AnalyzeAudioFormat(const AnalysisContext& context) {
  if (context.record.codec == "amr "_4cc) {
    context.SetConfiguration(GetAmrHeader(context.record.sampling_rate));
  } else if (context.record.codec == "aac "_4cc) {
    DescribeAdts(context);
  } else if (IsLinearPcmFormat(context.record.codec)) {
    std::array<uint8_t, 4> flags{};
    StoreBigEndian(flags, GetPcmFormatFlags(context.entry));
    context.SetConfiguration(flags);
  } else {
    return AnalyzeFirstAudioFrame(context);
  }
  return Status::kOk;
}

Status AnalyzeTimecodeFormat(const AnalysisContext& context) {
  AppBytes first = context.MakeBuffer();
  RETURN_IF_FAILED(context.ReadSample(0, first, kTimecodeSize));
  if (first.empty()) return Status::kOk;
  std::array<uint8_t, 4 + kTimecodeSize> config = {'d', 'c', 'm', 't'};  // "tmcd", low byte first.
  std::ranges::copy(first, config.end() - kTimecodeSize);
  context.SetConfiguration(config);
  return Status::kOk;
}
