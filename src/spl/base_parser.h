#pragma once

#include <cstdint>

#include "spl/bytes.h"

namespace SPL {

// Steps from one start code or sync word to the next in bytes that the caller keeps alive.
class BaseParser {
 public:
  virtual ~BaseParser() = default;
  virtual void SetData(ByteView data) = 0;
  virtual void Reset() = 0;

  // The next start code, or null. A unit ends where the next one begins.
  virtual const uint8_t* FindNext() = 0;

  // The bytes from the start code that was found, else from the position, to the end of the data.
  virtual ByteView GetCurrent() const = 0;
  virtual size_t GetCurrentSize() const = 0;
  virtual size_t GetRemainingFromStartCode() const = 0;
  virtual size_t GetPosition() const = 0;

  // Moves to `count` bytes into the current bytes, and returns how many of them there were.
  virtual size_t Skip(size_t count) = 0;
};

// A scanner that tries each position with the start-code test of its format.
class BaseParserSimple : public BaseParser {
 public:
  void SetData(ByteView data) override;
  void Reset() override { SetData({}); }
  const uint8_t* FindNext() override;
  ByteView GetCurrent() const override { return data_.last(GetCurrentSize()); }
  size_t GetCurrentSize() const override;
  size_t GetRemainingFromStartCode() const override { return GetCurrentSize(); }
  size_t GetPosition() const override { return position_; }
  size_t Skip(size_t count) override;
  size_t GetRemaining() const { return data_.size() - position_; }

  // Whether `bytes`, which are as many as the scanner's start-code length, begin a start code.
  virtual bool IsStartCode(ByteView bytes) const = 0;

 protected:
  explicit BaseParserSimple(size_t start_code_length) : start_code_length_(start_code_length) {}

 private:
  ByteView data_;
  size_t position_ = 0;
  size_t start_code_length_;
  bool found_ = false;
};

}  // namespace SPL
