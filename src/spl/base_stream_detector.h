#pragma once

#include <algorithm>

#include "spl/bytes.h"

namespace SPL {

// Keeps the configuration bytes that a stream detector has found.
class BaseStreamDetector {
 public:
  BaseStreamDetector() = default;
  BaseStreamDetector(const BaseStreamDetector& other) { *this = other; }
  virtual ~BaseStreamDetector() = default;

  // Only a finished detection is copied.
  BaseStreamDetector& operator=(const BaseStreamDetector& other) {
    if (this == &other) return *this;
    detected_ = other.detected_;
    config_ = detected_ ? other.config_ : Bytes();
    return *this;
  }

  virtual void Reset() {
    config_.clear();
    detected_ = false;
  }
  bool IsDetected() const { return detected_; }
  ByteView GetConfig() const { return config_; }
  void SetConfig(ByteView config) { config_ = Bytes(config.begin(), config.end()); }

 protected:
  // Where a search that has found nothing goes on: a header that the end of `data` cuts off begins
  // within its last bytes.
  static size_t GetResumeOffset(ByteView data) {
    constexpr size_t kTailSize = 100;
    return data.size() - std::min(data.size(), kTailSize);
  }

  void SetDetected() { detected_ = true; }

 private:
  Bytes config_;
  bool detected_ = false;
};

}  // namespace SPL
