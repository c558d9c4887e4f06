#pragma once

#include <cstdint>
#include <initializer_list>

#include "spl/bytes.h"

// Steers a run with the bytes of the input, from the last one backwards. They stay part of the
// input, and any value makes a sound choice, so that every ordinary file is a seed.
class Choices {
 public:
  explicit Choices(ByteView input) : input_(input) {}

  uint8_t Byte() { return taken_ < input_.size() ? input_[input_.size() - ++taken_] : 0; }
  bool Flag() { return (Byte() & 1) != 0; }
  bool Rarely() { return Byte() % 16 == 15; }

  // Mostly small, as sample numbers and indexes are, but of any magnitude.
  uint32_t Number() {
    const uint32_t value = Byte();
    return value < 0xF0 ? value % 16 : (uint32_t{Byte()} << value % 16 * 2) - Flag();
  }

  template <class T>
  T OneOf(std::initializer_list<T> values) {
    return values.begin()[Byte() % values.size()];
  }

 private:
  ByteView input_;
  size_t taken_ = 0;
};
