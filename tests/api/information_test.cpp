/*
 * Checks that the information query fills the caller's buffer with the bare characters of a text,
 * and that it answers 1 to an unknown request or a null buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "mp4demux/mp4demux.h"

namespace {

TEST(Information, WritesTextsWithoutATerminator) {
  EXPECT_EQ(mp4DemuxGetAPIExt(2), nullptr);
  const mp4dmux_get_info_tt get_info = mp4DemuxGetAPIExt(MP4DMUX_API_GET_INFO);

  // The filler shows where writing stops: twelve characters of version leave four.
  std::string text(16, '#');
  EXPECT_EQ(get_info(MP4DMUX_GETINFO_VERSION, text.data()), 0);
  EXPECT_EQ(text, "9.11.15.2139####");
  EXPECT_EQ(get_info(MP4DMUX_GETINFO_PLATFORM, text.data()), 0);
  EXPECT_EQ(text, "ZVPLATFORM_X64##");

  uint32_t number = 0;
  EXPECT_EQ(get_info(MP4DMUX_GETINFO_INTERFACE, &number), 0);
  EXPECT_EQ(get_info(6, &number), 1);
  // Still the value from the interface query, so the refused request wrote nothing.
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(get_info(MP4DMUX_GETINFO_VERSION, nullptr), 1);
}

}  // namespace
