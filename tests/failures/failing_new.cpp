/*
 * Replaces the global operator new and delete to count the bytes in use and to let one chosen
 * allocation of the library fail. The throwing forms pass through the check, while the nothrow
 * forms go straight to Allocate.
 */
#include "failures/failing_new.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "support/application.h"

// Constant initialization matters because operator new may run before dynamic initializers do.
constinit LibraryAllocations library_allocations;

namespace {

size_t bytes_in_use = 0;

void* Allocate(size_t size) {
  void* block = std::malloc(size);
  // Release has no size to go by, so both sides use what malloc reports for the block. For a null
  // pointer that is 0.
  bytes_in_use += malloc_usable_size(block);
  return block;
}

void Release(void* block) {
  bytes_in_use -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

size_t GetBytesInUse() { return bytes_in_use; }

void* operator new(size_t size) {
  LibraryAllocations& library = library_allocations;
  const bool counts = library.is_library_running && !CallbackScope::IsActive();
  // The count is compared before it goes up, so failing = 0 hits the first allocation. An empty
  // failing equals no count, and then nothing fails.
  void* block = counts && library.count++ == library.failing ? nullptr : Allocate(size);
  if (!block) throw std::bad_alloc();
  return block;
}

// The sanitizer's own forms do not call the one above, and do not pair with free.
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }
