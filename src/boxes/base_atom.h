#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "boxes/atom_settings.h"
#include "boxes/four_cc.h"
#include "io/base_stream.h"
#include "io/status.h"

// The root of every box, and on its own a box header (ISO/IEC 14496-12, 4.2).
//
// A box is read in two steps: a plain CMP4BaseAtom reads the header, and a box of the class that
// its type asks for goes on with ReadBody.
class CMP4BaseAtom {
 public:
  using ExtendedType = std::array<uint8_t, 16>;
  static constexpr uint32_t kShortHeaderLength = 8;

  explicit CMP4BaseAtom(FourCC type = 0) : type_(type) {}
  virtual ~CMP4BaseAtom() = default;

  // Reads the header in this class, and only the payload in every derived one.
  virtual Status Read(CMP4BaseStream& stream) { return ReadHeader(stream); }
  // Takes over `header`, which has just been read from `stream`, and reads the payload.
  Status ReadBody(const CMP4BaseAtom& header, CMP4BaseStream& stream);
  Status ReadWithHeader(CMP4BaseStream& stream);
  // A header longer than `room` gives kReadPastBox.
  Status ReadHeader(CMP4BaseStream& stream, uint64_t room = std::numeric_limits<uint64_t>::max());

  // Prepares a newly made box for writing.
  virtual Status Init() { return Status::kOk; }
  // Makes the size that of the box as it would be written now.
  virtual Status UpdateSize();
  // Updates the size and writes the whole box.
  virtual Status Write(CMP4BaseStream& stream);

  FourCC GetType() const { return type_; }
  void SetType(FourCC type) { type_ = type; }
  const ExtendedType& GetExtendedType() const { return extended_type_; }
  void SetExtendedType(const ExtendedType& type) { extended_type_ = type; }

  uint64_t GetSize() const { return large_size_ != 0 ? large_size_ : size_; }
  uint64_t GetEffectiveSize() const { return HasLargeSize() ? large_size_ : size_; }
  uint64_t GetLargeSize() const { return large_size_; }
  void SetSize(uint64_t size);  // Switches to the 64-bit size when it has to.
  void UseLargeSize();
  uint32_t GetHeaderLength() const;  // As it would be written.
  // Whether the header that was read gave no size, so that the box takes the rest of the data.
  bool ExtendsToEnd() const { return extends_to_end_; }
  // Whether the size is too small even for the header that was read.
  bool IsUndersized() const { return GetEffectiveSize() < bytes_read_; }

  uint64_t GetBytesRead() const { return bytes_read_; }
  uint64_t GetBytesUnread() const { return IsUndersized() ? 0 : GetEffectiveSize() - bytes_read_; }
  uint64_t GetBytesWritten() const { return bytes_written_; }
  uint64_t GetOffset() const { return offset_; }
  void SetOffset(uint64_t offset) { offset_ = offset; }

  static std::string TypeToText(FourCC type) { return FourCCToText(type); }
  static uint32_t BytesToU32(const uint8_t* bytes) { return BytesToFourCC(bytes); }

  // The record of the calling thread.
  static const MP4AtomSettings& GetSettings();
  static void SetSettings(const MP4AtomSettings& settings);

 protected:
  void CountRead(uint64_t count) { bytes_read_ += count; }
  void CountWritten(uint64_t count) { bytes_written_ += count; }
  void SetPayloadSize(uint64_t size);

 private:
  static constexpr uint32_t kLargeSizeFollows = 1;

  bool HasLargeSize() const { return size_ == kLargeSizeFollows; }
  Status ReadHeaderExtensions(CMP4BaseStream& stream);

  FourCC type_;
  uint32_t size_ = 0;
  uint64_t large_size_ = 0;
  uint64_t bytes_read_ = 0;
  uint64_t bytes_written_ = 0;
  uint64_t offset_ = 0;
  ExtendedType extended_type_{};
  bool extends_to_end_ = false;
};

inline void CopyBoxHeader(CMP4BaseAtom& target, const CMP4BaseAtom& source) { target = source; }
