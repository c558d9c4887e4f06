#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "spl/bitstream_reader.h"
#include "spl/bitstream_writer.h"

namespace SPL_MPEG4 {

// ISO/IEC 14496-1, 7.2.2.1; kIod is the IOD_descriptor of ISO/IEC 13818-1, 2.6.40.
enum class Tag : uint8_t {
  kObject = 1,
  kInitialObject = 2,
  kEs = 3,
  kDecoderConfig = 4,
  kDecoderSpecificInfo = 5,
  kSlConfig = 6,
  kIod = 29,
};

// A descriptor with a length of one byte.
//
// Its Parse takes bytes that begin at the tag and returns the size that the descriptor states for
// itself, or nothing if it is not of that kind; it is valid if its fields lie within that size and
// the data. Its Write fails if the writer or the length byte overflows.
class Descriptor {
 public:
  static constexpr size_t kHeaderSize = 2;

  static size_t GetStatedSize(ByteView data) { return kHeaderSize + data[1]; }

  bool IsValid() const { return valid_; }
  void SetValid(bool valid = true) { valid_ = valid; }

 protected:
  static bool HasTag(ByteView data, Tag tag, size_t min_size = 4) {
    return data.size() >= min_size && static_cast<Tag>(data[0]) == tag;
  }

  static ByteView GetBody(ByteView data) {
    return data.first(std::min(data.size(), GetStatedSize(data))).subspan(kHeaderSize);
  }

  // Ends the fields that `bits` has read from `body`, and returns the bytes of the descriptors that
  // follow them.
  ByteView EndFields(ByteView body, const SPL::BitstreamReader& bits) {
    valid_ = !bits.IsOverrun();
    return body.last(bits.GetBitsLeft() / 8);
  }

  template <class WriteBody>
  static bool WriteTagged(SPL::BitstreamWriter& writer, Tag tag, WriteBody write_body) {
    writer.PutByte(static_cast<uint8_t>(tag));
    const size_t length_position = writer.GetPosition();
    writer.PutByte(0);
    write_body();
    const size_t end = writer.GetPosition();
    const size_t length = end - length_position - 1;
    if (writer.IsOverflow() || length > UINT8_MAX) return false;
    writer.SetPosition(length_position);
    writer.PutByte(static_cast<uint8_t>(length));
    writer.SetPosition(end);
    return true;
  }

 private:
  bool valid_ = false;
};

}  // namespace SPL_MPEG4
