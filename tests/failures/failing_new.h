#pragma once

#include <cstddef>
#include <optional>

// What this program's operator new does to the library. Everyone else is always served.
struct LibraryAllocations {
  bool is_library_running = false;
  size_t count = 0;
  std::optional<size_t> failing;  // Counts from 0.
};

extern LibraryAllocations library_allocations;

// What operator new has handed out to anyone, and has not got back.
size_t GetBytesInUse();
