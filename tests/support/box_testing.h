#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "boxes/base_atom.h"
#include "support/byte_builder.h"

inline void PrintTo(Status status, std::ostream* out) { *out << static_cast<int>(status); }

// Reads `box` from `bytes`, header included.
inline Status ReadBox(CMP4BaseAtom& box, ByteView bytes) {
  CMP4BaseStream stream(bytes);
  return box.ReadWithHeader(stream);
}

// The bytes of `box`; a failure to write it fails the test.
inline Bytes WriteBox(CMP4BaseAtom& box) {
  CMP4BaseStream stream;
  EXPECT_EQ(box.UpdateSize(), Status::kOk);
  stream.AllocateWriteBuffer(box.GetSize());
  EXPECT_EQ(box.Write(stream), Status::kOk);
  return Copy({stream.GetBuffer(), stream.GetBytesWritten()});
}

// Reads `box` from `bytes` and expects it to be written back as it came.
inline void ExpectRoundTrip(CMP4BaseAtom& box, const Bytes& bytes) {
  ASSERT_EQ(ReadBox(box, bytes), Status::kOk);
  EXPECT_EQ(WriteBox(box), bytes);
}

// Sets the box settings until the end of the scope.
class ScopedSettings {
 public:
  explicit ScopedSettings(const MP4AtomSettings& settings) { CMP4BaseAtom::SetSettings(settings); }
  ~ScopedSettings() { CMP4BaseAtom::SetSettings(before_); }

 private:
  MP4AtomSettings before_ = CMP4BaseAtom::GetSettings();
};
