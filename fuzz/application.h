#pragma once

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "checks.h"
#include "mp4demux/mp4demux.h"

// What the targets of both families have in common.

// Formats every message, so that its arguments are read.
inline void FormatMessage(void* /*app*/, const char* format, ...) {
  char text[256];
  std::va_list arguments;
  va_start(arguments, format);
  REQUIRE(std::vsnprintf(text, sizeof text, format, arguments) > 0);
  va_end(arguments);
}

inline mp4dmux_function_tt GetCallback(void* /*app*/, const char* name) {
  const bool is_error = std::string_view(name) == "err_printf_ex";
  return is_error ? reinterpret_cast<mp4dmux_function_tt>(FormatMessage) : nullptr;
}

inline void TouchFormat(const mp4dmux_stream_format_tt& format) {
  REQUIRE((format.format == nullptr) == (format.stream_type == MP4DMUX_TYPE_UNKNOWN));
  if (format.format) {
    Touch({reinterpret_cast<const uint8_t*>(format.format), sizeof *format.format});
  }
  Touch({+format.decoder_config, format.decoder_config_size});
  Touch({+format.decoder_specific_info, format.decoder_specific_info_size});
}
