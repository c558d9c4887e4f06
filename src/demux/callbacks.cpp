/*
 * Builds the application's callback table, asking for each function by name and keeping a built-in
 * default for whatever the application does not offer, so that callers need no null test.
 */
#include "demux/callbacks.h"

#include <cstdlib>

void mp4dmux_silent_printf(void* /*app*/, const char* /*format*/, ...) {}

void* mp4dmux_default_malloc(void* /*app*/, uint64_t size) {
  return std::malloc(static_cast<size_t>(size));  // NOLINT(cppcoreguidelines-no-malloc)
}

void mp4dmux_default_free(void* /*app*/, void* block) {
  std::free(block);  // NOLINT(cppcoreguidelines-no-malloc)
}

mp4dmux_callbacks_tt mp4dmux_callbacks_tt::Fetch(mp4dmux_get_callback_tt get_callback, void* app) {
  mp4dmux_callbacks_tt callbacks{.app = app};
  if (!get_callback) return callbacks;

  const mp4dmux_function_tt allocate = get_callback(app, "malloc_ex");
  const mp4dmux_function_tt release = get_callback(app, "free_ex");
  // Memory must go back to the allocator it came from, so the application's functions are taken
  // only as a pair. With just one of them, malloc and free both stay.
  if (allocate && release) {
    callbacks.malloc_ex = reinterpret_cast<mp4dmux_malloc_tt>(allocate);
    callbacks.free_ex = reinterpret_cast<mp4dmux_free_tt>(release);
  }
  const auto fetch_printf = [&](const char* name) {
    const mp4dmux_function_tt found = get_callback(app, name);
    // A missing printer becomes the silent one, not null.
    return found ? reinterpret_cast<mp4dmux_printf_tt>(found) : mp4dmux_silent_printf;
  };
  callbacks.err_printf_ex = fetch_printf("err_printf_ex");
  callbacks.wrn_printf_ex = fetch_printf("wrn_printf_ex");
  callbacks.inf_printf_ex = fetch_printf("inf_printf_ex");
  return callbacks;
}
