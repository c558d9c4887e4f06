/*
 * Turns file samples into deliveries. The base Send drops a sample unless a deliverer is attached
 * and wants data; otherwise it converts the sample, works out its times in units of 100 ns, and
 * delivers any header before the sample itself. Subclasses replace only the steps that differ, so
 * AVC and HEVC get start codes and AAC can get a header on each frame. CreateDataSender picks the
 * subclass by a codec code such as GetPushCodecId gives.
 */
#include "demux/push/data_sender.h"

#include <utility>

#include "boxes/entries/formats.h"
#include "demux/audio_headers.h"
#include "demux/start_codes.h"
#include "demux/times.h"

namespace {

using CDataSenderVideo = CDataSenderBase;

// AVC and HEVC. The input is not the library's to change, so samples are converted in a copy.
class CDataSenderH264AnnexB final : public CDataSenderVideo {
 public:
  explicit CDataSenderH264AnnexB(size_t nal_length_size) : converter_(nal_length_size) {}

 private:
  Status Convert(ByteView& data) override {
    if (data.empty()) return Status::kMalformed;
    data = converter_.ConvertCopy(data);
    return Status::kOk;
  }

  StartCodeConverter converter_;
};

class CDataSenderAudio : public CDataSenderBase {
 private:
  Status SendConfig(const SamplePiece& /*sample*/) override { return Status::kOk; }
};

class CDataSenderAAC final : public CDataSenderAudio {
 public:
  void SetConfig(ByteView config) override { header_ = AdtsHeader::FromConfig(config); }

 private:
  Status SendConfig(const SamplePiece& sample) override {
    if (GetSwitches().adts_headers == 0 || !header_) return Status::kOk;
    // Copied from the sample, so that the header carries the same times and key frame flag.
    SamplePiece header = sample;
    header.data = header_->ForFrame(static_cast<uint32_t>(sample.data.size()));
    return Deliver(header);
  }

  std::optional<AdtsHeader> header_;  // None for frames that ADTS cannot state.
};

class CDataSenderAMR final : public CDataSenderAudio {
 public:
  explicit CDataSenderAMR(double sampling_rate) : header_(GetAmrHeader(sampling_rate)) {}

  // The header does not wait for the first sample that is wanted.
  Status Send(const PushSample& sample) override {
    // Deliver needs a deliverer, so that is checked first. The flag behind SendOnce is free for
    // this header, since audio senders do not use it for the configuration.
    if (GetDeliverer() && GetSwitches().amr_header != 0) RETURN_IF_FAILED(SendOnce(header_));
    return CDataSenderAudio::Send(sample);
  }

 private:
  ByteView header_;
};

SamplePiece WholeSample(ByteView data, int64_t start, int64_t end, bool is_key_frame) {
  return {data, start, end, /*is_first=*/true, /*is_last=*/true, is_key_frame};
}

}  // namespace

void CDataSenderBase::SetConfig(ByteView config) {
  config_.assign(config.begin(), config.end());
  ResetConfigSent();
}

Status CDataSenderBase::Send(const PushSample& sample) {
  if (!deliverer_ || !deliverer_->WantsData()) return Status::kOk;
  ByteView data = sample.data;
  // Conversion precedes SendConfig, so a sample that fails here leaves the configuration to go out
  // with the next one.
  RETURN_IF_FAILED(Convert(data));
  const auto start = Saturate<int64_t>(SecondsTo100ns(sample.start_seconds));
  const int64_t end = SaturatingAdd(start, TakeDuration100ns(sample.duration_seconds));
  const SamplePiece piece = WholeSample(data, start, end, sample.is_key_frame);
  RETURN_IF_FAILED(SendConfig(piece));
  return Deliver(piece);
}

Status CDataSenderBase::SendOnce(ByteView header) {
  // The flag is set even for an empty header or a delivery that then fails, so neither is tried
  // again until ResetConfigSent.
  if (std::exchange(is_config_sent_, true) || header.empty()) return Status::kOk;
  return Deliver(WholeSample(header, 0, 0, true));
}

// Fractions of a unit are carried over, so that the durations add up.
int64_t CDataSenderBase::TakeDuration100ns(double seconds) {
  // Two durations of exactly 2.5 units come out as 2 and 3: the first leaves 0.5 in the carry, the
  // second raises it to 1, which is paid out.
  const double exact = SecondsTo100ns(seconds);
  const auto whole = Saturate<int64_t>(exact);
  duration_carry_ += exact - static_cast<double>(whole);
  const auto extra = Saturate<int64_t>(duration_carry_);
  duration_carry_ -= static_cast<double>(extra);
  return SaturatingAdd(whole, extra);
}

FourCC GetPushCodecId(FourCC format, uint8_t object_type_indication) {
  switch (format) {
    case "avc1"_4cc:  // Named for the form in which it is delivered.
      return "h264"_4cc;
    // The names cross over: CreateDataSender converts what was an "avc1" entry, while an "h264"
    // entry becomes "avc " and gets a sender that leaves samples as they are.
    case "h264"_4cc:
      return "avc "_4cc;
    case "dvcp"_4cc:
      return "dvc "_4cc;
    case "jpeg"_4cc:
    case "mjpa"_4cc:
    case "mjpb"_4cc:
      return "jp2c"_4cc;
    default:
      return GetCodecCode(format, object_type_indication);
  }
}

std::unique_ptr<CDataSenderBase> CreateDataSender(const StreamInfoRecord& stream) {
  switch (stream.codec) {
    case "aac "_4cc:
      return std::make_unique<CDataSenderAAC>();
    case "amr "_4cc:
      return std::make_unique<CDataSenderAMR>(stream.sampling_rate);
    case "h264"_4cc:
    case "hevc"_4cc:
      return std::make_unique<CDataSenderH264AnnexB>(stream.nal_length_size);
    default:
      if (stream.IsAudio()) return std::make_unique<CDataSenderAudio>();
      return stream.IsVideo() ? std::make_unique<CDataSenderVideo>() : nullptr;
  }
}
