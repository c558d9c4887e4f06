#include "failures/failing_new.h"

#include <cstdlib>
#include <new>

#include "support/application.h"

constinit LibraryAllocations library_allocations;

void* operator new(size_t size) {
  LibraryAllocations& library = library_allocations;
  const bool counts = library.is_library_running && !CallbackScope::IsActive();
  void* block = counts && library.count++ == library.failing ? nullptr : std::malloc(size);
  if (!block) throw std::bad_alloc();
  return block;
}

// The sanitizer's own forms do not call the one above, and do not pair with free.
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return std::malloc(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
