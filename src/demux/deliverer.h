#pragma once

#include "demux/data_deliverer.h"
#include "demux/stream_table.h"

// The records that follow a sample.
struct SampleRecords {
  mp4dmux_sample_time_tt time{};
  mp4dmux_sample_info_tt info{};
};

// What the deliverers of one parser share with it.
struct DeliveryContext {
  mp4dmux_callbacks_tt callbacks;
  bool converts_pcm = false;
  uint64_t read_position = 0;  // In the whole input.

  // In pull mode, records wait here until the application asks for them.
  bool parks_records = false;
  bool has_parked_records = false;
  SampleRecords parked;
};

// The pull family's receiver of one stream. It writes the pieces of a sample into the application's
// byte stream or collects them, and hands over the records behind the last.
class MP4DataDeliverer final : public IMP4DataDeliverer {
 public:
  explicit MP4DataDeliverer(DeliveryContext& context)
      : context_(&context), buffer_(context.callbacks) {}

  // Null makes it want no data.
  void Bind(bufstream_tt* stream);
  bufstream_tt* GetStream() const { return stream_; }
  // The stream as the file that is being read describes it.
  void SetStreamEntry(const mp4dmux_stream_entry_tt* entry) { entry_ = entry; }

  // kNotTaken if the byte stream or memory failed, which has been reported.
  Status Deliver(const SamplePiece& piece) override;
  bool WantsData() const override { return stream_ != nullptr; }
  // Since the byte stream was bound.
  bool HasBegun() const override { return has_begun_; }

 private:
  void BeginSample(const SamplePiece& piece);
  void DescribePcm();
  bool Take(const SamplePiece& piece);
  bool TakeAndConvertPcm(const SamplePiece& piece);
  bool Collect(ByteView data);
  void HandOver();

  DeliveryContext* context_;
  const mp4dmux_stream_entry_tt* entry_ = nullptr;
  bufstream_tt* stream_ = nullptr;
  bool writes_directly_ = false;
  bool has_begun_ = false;
  AppBytes buffer_;
  SampleRecords pending_;
};
