#pragma once

#include <cstdint>

#include "io/status.h"
#include "spl/bytes.h"

// A sample, a part of one, or a header that goes in front of one.
struct SamplePiece {
  ByteView data;
  int64_t start_100ns = -1;  // Both only on the first piece. A negative start is unknown.
  int64_t end_100ns = -1;
  bool is_first = false;
  bool is_last = false;
  bool is_key_frame = false;
  // A last piece without data, which closes a sample that the end of its file has cut short.
  bool is_cut = false;
};

// The receiver of one stream's samples.
class IMP4DataDeliverer {
 public:
  virtual Status Deliver(const SamplePiece& piece) = 0;
  virtual bool WantsData() const = 0;
  // Whether its stream has been given a sample, or a piece of one.
  virtual bool HasBegun() const = 0;

 protected:
  ~IMP4DataDeliverer() = default;
};
