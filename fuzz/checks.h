#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "spl/bytes.h"

// Makes a finding of an input for which `condition` does not hold.
#define REQUIRE(condition)                                                       \
  do {                                                                           \
    if (condition) break;                                                        \
    std::fprintf(stderr, "%s:%d: not so: %s\n", __FILE__, __LINE__, #condition); \
    std::abort();                                                                \
  } while (false)

// Keeps the compiler from dropping the calls that gave `values`.
template <class... Value>
void Use(const Value&... values) {
  ([](const void* address) { asm volatile("" : : "r"(address) : "memory"); }(&values), ...);
}

// Reads every byte, so that AddressSanitizer sees a view that is too long or has outlived its data.
inline void Touch(ByteView bytes) { Use(Bytes(bytes.begin(), bytes.end())); }

// Sums up what was delivered, so that two runs can be compared.
class Digest {
 public:
  void Add(uint64_t value) { sum_ = (sum_ ^ value) * 0x100000001B3 + 1; }
  void Add(ByteView bytes) {
    Touch(bytes);
    Add(std::hash<std::string_view>()({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
  }
  bool operator==(const Digest&) const = default;

 private:
  uint64_t sum_ = 0;
};
