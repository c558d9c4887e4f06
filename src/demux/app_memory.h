#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "demux/callbacks.h"
#include "spl/bytes.h"

inline void* AllocateGlobally(void* /*app*/, uint64_t size) {
  return ::operator new(static_cast<size_t>(size));
}
inline void FreeGlobally(void* /*app*/, void* block) { ::operator delete(block); }

// A standard allocator over the application's malloc_ex and free_ex. Trivial elements are left
// uninitialised, so a buffer costs nothing until it is used.
template <class T>
class AppAllocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;

  AppAllocator() = default;  // Without an application, memory comes from the global operators.
  AppAllocator(const mp4dmux_callbacks_tt& callbacks)
      : app_(callbacks.app), malloc_(callbacks.malloc_ex), free_(callbacks.free_ex) {}
  template <class Other>
  AppAllocator(const AppAllocator<Other>& other)
      : app_(other.app_), malloc_(other.malloc_), free_(other.free_) {}

  T* allocate(size_t count) {
    void* block = malloc_(app_, uint64_t{count} * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t /*count*/) { free_(app_, block); }

  template <class Element>
  requires std::is_trivially_default_constructible_v<Element>
  void construct(Element* /*element*/) {}

  bool operator==(const AppAllocator&) const = default;

 private:
  template <class>
  friend class AppAllocator;

  void* app_ = nullptr;
  mp4dmux_malloc_tt malloc_ = AllocateGlobally;
  mp4dmux_free_tt free_ = FreeGlobally;
};

template <class T>
using AppVector = std::vector<T, AppAllocator<T>>;
using AppBytes = AppVector<uint8_t>;

// Destroys a record that MakeAppRecord made.
class AppDeleter {
 public:
  AppDeleter() = default;
  explicit AppDeleter(const mp4dmux_callbacks_tt& callbacks) : allocator_(callbacks) {}

  template <class T>
  void operator()(T* record) const {
    std::destroy_at(record);
    AppAllocator<T>(allocator_).deallocate(record, 1);
  }

 private:
  AppAllocator<uint8_t> allocator_;
};

template <class T>
using AppRecord = std::unique_ptr<T, AppDeleter>;

// A T in the application's memory, or null if there is none. T's constructor must not throw.
template <class T, class... Argument>
AppRecord<T> MakeAppRecord(const mp4dmux_callbacks_tt& callbacks, Argument&&... arguments) {
  T* block = static_cast<T*>(callbacks.malloc_ex(callbacks.app, sizeof(T)));
  if (!block) return nullptr;
  return {std::construct_at(block, std::forward<Argument>(arguments)...), AppDeleter(callbacks)};
}

// Whether `action` found the memory it needed. For the failures that have an answer of their own;
// all others are left to the guard of the exported function.
template <class Action>
[[nodiscard]] bool HasMemoryFor(Action action) {
  try {
    action();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

template <class Vector>
[[nodiscard]] bool TryResize(Vector& vector, uint64_t size) {
  return size <= vector.max_size() &&
         HasMemoryFor([&] { vector.resize(static_cast<size_t>(size)); });
}

[[nodiscard]] inline bool TryAssign(AppBytes& target, ByteView bytes) {
  return HasMemoryFor([&] { target.assign(bytes.begin(), bytes.end()); });
}
