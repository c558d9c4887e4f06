#pragma once

#include "spl/bitstream_reader.h"

namespace SPL {

// A header that is parsed from bytes. Every parse ends valid, truncated, or rejected (neither).
class BaseHeader {
 public:
  virtual ~BaseHeader() = default;
  virtual void Reset() = 0;
  virtual bool IsValid() const = 0;
  virtual bool IsTruncated() const = 0;
};

// A header that keeps the outcome of its last parse.
class BaseHeaderSimple : public BaseHeader {
 public:
  void Reset() override { outcome_ = Outcome::kRejected; }
  bool IsValid() const override { return outcome_ == Outcome::kParsed; }
  bool IsTruncated() const override { return outcome_ == Outcome::kTruncated; }

 protected:
  // Each of these records the outcome of a parse and returns the parse's result.
  bool Parsed() { return End(Outcome::kParsed); }
  bool Truncated() { return End(Outcome::kTruncated); }
  bool Rejected() { return End(Outcome::kRejected); }

  // Values read after an overrun mean nothing, so an overrun outweighs what they seemed to say.
  bool Parsed(const BitstreamReader& bits) { return bits.IsOverrun() ? Truncated() : Parsed(); }
  bool Rejected(const BitstreamReader& bits) { return bits.IsOverrun() ? Truncated() : Rejected(); }

 private:
  enum class Outcome : uint8_t { kRejected, kTruncated, kParsed };

  bool End(Outcome outcome) {
    outcome_ = outcome;
    return outcome == Outcome::kParsed;
  }

  Outcome outcome_ = Outcome::kRejected;
};

}  // namespace SPL
