#pragma once

#include "mp4demux/mp4demux.h"

void mp4dmux_silent_printf(void* app, const char* format, ...);
void* mp4dmux_default_malloc(void* app, uint64_t size);
void mp4dmux_default_free(void* app, void* block);

// The application's handle and callbacks. None of them is null.
struct mp4dmux_callbacks_tt {
  // Asks `get_callback`, which may be null, for each callback.
  static mp4dmux_callbacks_tt Fetch(mp4dmux_get_callback_tt get_callback, void* app);

  // Only a literal can be the format, so that no text from outside ever is.
  template <size_t kLength, class... Argument>
  void Report(const char (&format)[kLength], Argument... arguments) const {
    err_printf_ex(app, format, arguments...);
  }
  // Reports, and returns false for the caller to pass on.
  template <size_t kLength, class... Argument>
  bool Fail(const char (&format)[kLength], Argument... arguments) const {
    Report(format, arguments...);
    return false;
  }

  void* app = nullptr;
  mp4dmux_printf_tt err_printf_ex = mp4dmux_silent_printf;
  mp4dmux_printf_tt wrn_printf_ex = mp4dmux_silent_printf;
  mp4dmux_printf_tt inf_printf_ex = mp4dmux_silent_printf;
  mp4dmux_malloc_tt malloc_ex = mp4dmux_default_malloc;
  mp4dmux_free_tt free_ex = mp4dmux_default_free;
};
