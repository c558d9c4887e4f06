#pragma once

#include <concepts>
#include <limits>

// `value` truncated toward zero and held to the range of T; 0 for a NaN. A plain cast is undefined
// outside the range, and files decide what these values are.
template <std::integral T>
constexpr T Saturate(double value) {
  using Limits = std::numeric_limits<T>;
  if (value >= static_cast<double>(Limits::max())) return Limits::max();
  if (value > static_cast<double>(Limits::min())) return static_cast<T>(value);
  return value < 0 ? Limits::min() : 0;
}

template <std::integral T>
constexpr T SaturatingAdd(T a, T b) {
  using Limits = std::numeric_limits<T>;
  if (b > 0) return a > Limits::max() - b ? Limits::max() : a + b;
  return a < Limits::min() - b ? Limits::min() : a + b;
}
