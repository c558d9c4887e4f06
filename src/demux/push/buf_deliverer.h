#pragma once

#include "demux/callbacks.h"
#include "demux/data_deliverer.h"

// The push family's receiver of one stream. Each piece is one write, and a time record behind it.
class CBufDeliverer final : public IMP4DataDeliverer {
 public:
  void Bind(bufstream_tt& stream, const mp4dmux_callbacks_tt& callbacks);

  // The result is the byte stream's answer to the record.
  Status Deliver(const SamplePiece& piece) override;
  bool WantsData() const override;
  bool HasBegun() const override { return has_begun_; }

 private:
  bufstream_tt* stream_ = nullptr;
  const mp4dmux_callbacks_tt* callbacks_ = nullptr;
  bool has_begun_ = false;
};
