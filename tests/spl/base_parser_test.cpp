/*
 * Steps an H.264 scanner through a small buffer and checks the pointer, remaining size and
 * position after each move, including the end of the data. The pointers lead into the caller's
 * bytes, which must therefore outlive the search.
 */
#include "spl/base_parser.h"

#include <gtest/gtest.h>

#include "spl/h264/scanner.h"
#include "support/byte_builder.h"

namespace SPL {
namespace {

TEST(BaseParser, StepsFromStartCodeToStartCode) {
  const Bytes data = Hex("00 00 01 09 10 00 00 00 01 67 00 00 01");
  SPL_H264::H264Parser scanner;
  scanner.SetData(data);
  EXPECT_EQ(scanner.FindNext(), &data[0]);
  EXPECT_EQ(scanner.GetCurrentSize(), 13u);
  // The start code has four bytes here, and its extra zero belongs to the unit: 5, not 6.
  EXPECT_EQ(scanner.FindNext(), &data[5]);
  EXPECT_EQ(scanner.GetCurrent().data(), &data[5]);
  EXPECT_EQ(scanner.FindNext(), nullptr) << "a start code in the last three bytes starts no unit";
  EXPECT_EQ(scanner.GetPosition(), 9u);
  // Skip counts from the start of the current unit, 5 + 2 = 7, not from position 9.
  EXPECT_EQ(scanner.Skip(2), 8u);
  EXPECT_EQ(scanner.GetPosition(), 7u);

  const Bytes short_data = Hex("00 00 01");
  scanner.SetData(short_data);
  EXPECT_EQ(scanner.FindNext(), nullptr);
  EXPECT_EQ(scanner.GetPosition(), 0u);
}

}  // namespace
}  // namespace SPL
