#pragma once

#include <memory>

#include "demux/data_deliverer.h"
#include "demux/stream_record.h"

// A whole sample, as the file stores it.
struct PushSample {
  ByteView data;
  double start_seconds = 0;
  double duration_seconds = 0;
  bool is_key_frame = false;
};

// Turns the samples of one track into deliveries that make a stand-alone stream. As it stands, it
// puts the decoder configuration in front of the first sample and leaves the samples as they are.
class CDataSenderBase {
 public:
  virtual ~CDataSenderBase() = default;

  virtual void SetConfig(ByteView config);
  void SetSwitches(const mp4dmux_push_settings& switches) { switches_ = switches; }
  void ResetConfigSent() { is_config_sent_ = false; }

  IMP4DataDeliverer* GetDeliverer() const { return deliverer_; }
  void AttachDeliverer(IMP4DataDeliverer* deliverer) { deliverer_ = deliverer; }

  // A sample that the deliverer does not want now is dropped.
  virtual Status Send(const PushSample& sample);

 protected:
  const mp4dmux_push_settings& GetSwitches() const { return switches_; }
  Status Deliver(const SamplePiece& piece) const { return deliverer_->Deliver(piece); }
  // Delivers `header` with times of 0, unless it is empty or that has been done.
  Status SendOnce(ByteView header);

 private:
  virtual Status Convert(ByteView& /*data*/) { return Status::kOk; }
  // Delivers what goes in front of `sample`.
  virtual Status SendConfig(const SamplePiece& /*sample*/) { return SendOnce(config_); }
  int64_t TakeDuration100ns(double seconds);

  IMP4DataDeliverer* deliverer_ = nullptr;
  mp4dmux_push_settings switches_ = {.adts_headers = 1, .start_code_form = 1};
  Bytes config_;
  bool is_config_sent_ = false;
  double duration_carry_ = 0;
};

// The codec code of a sample entry in the push family: that of the pull family, but for the few
// entries that the push family names for what it delivers. 0 for one that neither has a name for.
FourCC GetPushCodecId(FourCC format, uint8_t object_type_indication);

// Null for a stream that is neither video nor audio.
std::unique_ptr<CDataSenderBase> CreateDataSender(const StreamInfoRecord& stream);
