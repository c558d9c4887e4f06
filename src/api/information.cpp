/*
 * Answers questions about the library itself, without an instance: the exported lookup hands out a
 * query function, which writes the interface number, version or platform into the caller's memory.
 */
#include <cstring>
#include <string_view>

#include "mp4demux/mp4demux.h"

namespace {

constexpr uint32_t kInterface = 1;
constexpr std::string_view kVersion = MP4DEMUX_VERSION;
constexpr std::string_view kPlatform = sizeof(void*) == 8 ? "ZVPLATFORM_X64" : "ZVPLATFORM_IA32";

int32_t mp4dmux_get_info(int32_t id, void* out) {
  if (!out) return 1;
  switch (id) {
    case MP4DMUX_GETINFO_INTERFACE:
      // Copied as bytes, so out need not be aligned for a uint32_t.
      std::memcpy(out, &kInterface, sizeof kInterface);
      return 0;
    case MP4DMUX_GETINFO_VERSION:
      kVersion.copy(static_cast<char*>(out), kVersion.size());
      return 0;
    case MP4DMUX_GETINFO_PLATFORM:
      kPlatform.copy(static_cast<char*>(out), kPlatform.size());
      return 0;
    default:
      return 1;
  }
}

}  // namespace

mp4dmux_get_info_tt mp4DemuxGetAPIExt(int32_t id) {
  return id == MP4DMUX_API_GET_INFO ? mp4dmux_get_info : nullptr;
}
