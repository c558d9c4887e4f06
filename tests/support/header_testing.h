#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "spl/base_header.h"
#include "support/byte_builder.h"

template <class Header>
Header ParsedAs(ByteView bytes) {
  Header header;
  const bool result = header.Parse(bytes);
  EXPECT_EQ(result, header.IsValid());
  return header;
}

inline bool IsRejected(const SPL::BaseHeader& header) {
  return !header.IsValid() && !header.IsTruncated();
}

// Expects the prefixes of a header to be truncated up to some length and valid from there on, and
// returns that length. Each is a copy, so that a read beyond it is caught.
template <class Header>
size_t ExpectTruncatedUntilValid(ByteView bytes) {
  size_t needed = 0;
  for (size_t size = 0; size <= std::min<size_t>(bytes.size(), 160); ++size) {
    const auto header = ParsedAs<Header>(First(bytes, size));
    if (size == needed && header.IsTruncated()) {
      ++needed;
    } else {
      EXPECT_TRUE(header.IsValid()) << size << " bytes";
    }
  }
  EXPECT_LE(needed, bytes.size());
  return needed;
}

// The bytes of `stream` from the first start code of a `Header`.
template <class Header>
ByteView From(ByteView stream) {
  while (!stream.empty() && !Header::IsStartCode(stream)) stream = stream.subspan(1);
  return stream;
}
