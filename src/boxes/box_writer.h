#pragma once

#include <array>
#include <concepts>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "boxes/base_atom.h"

// Writes the fields of one box or, without a stream, only measures them, so that one list of fields
// gives a box both its size and its bytes. The first failure is kept and ends the writing.
class BoxWriter {
 public:
  BoxWriter() = default;
  explicit BoxWriter(CMP4BaseStream& stream) : stream_(&stream) {}

  uint64_t GetByteCount() const { return count_; }
  Status GetStatus() const { return status_; }
  // Keeps `status` unless an earlier failure is kept.
  void Check(Status status) {
    if (status_ == Status::kOk) status_ = status;
  }

  // Fields are integers, each as wide as its type, and arrays of them.
  template <class... Field>
  void operator()(const Field&... fields) {
    (WriteField(fields), ...);
  }
  void Unsigned(uint64_t value, size_t width) {
    if (Count(width)) Check(stream_->WriteInteger(value, width));
  }
  void FixedPoint8(float value) {
    if (Count(2)) Check(stream_->WriteFixedPoint8(value));
  }
  void FixedPoint16(float value) {
    if (Count(4)) Check(stream_->WriteFixedPoint16(value));
  }
  void Zeros(uint64_t count) { Put(nullptr, count); }
  void Raw(ByteView bytes) { Put(bytes.data(), bytes.size()); }
  void Text(std::string_view text) { Put(text.data(), text.size()); }  // Without a NUL.

  // An entry is a Word, or a struct of nothing but Words.
  template <class Word = uint32_t, class Entry>
  void Table(const std::vector<Entry>& table) {
    static_assert(std::is_trivially_copyable_v<Entry> && sizeof(Entry) % sizeof(Word) == 0);
    const auto bytes = std::as_bytes(std::span(table));
    if (!Count(bytes.size())) return;
    for (size_t at = 0; at < bytes.size(); at += sizeof(Word)) {
      Word word = 0;
      std::memcpy(&word, &bytes[at], sizeof word);
      Check(stream_->WriteInteger(word, sizeof word));
    }
  }

  void Child(CMP4BaseAtom& box) {
    if (status_ != Status::kOk) return;
    Check(stream_ ? box.Write(*stream_) : box.UpdateSize());
    count_ += stream_ ? box.GetBytesWritten() : box.GetSize();
  }

 private:
  // Counts a field and tells whether to write it.
  bool Count(uint64_t size) {
    count_ += size;
    return stream_ && status_ == Status::kOk;
  }
  void Put(const void* data, uint64_t size) {
    if (Count(size)) Check(stream_->Write(data, size));
  }
  template <std::integral T>
  void WriteField(T field) {
    Unsigned(static_cast<std::make_unsigned_t<T>>(field), sizeof field);
  }
  template <class T, size_t kCount>
  void WriteField(const std::array<T, kCount>& fields) {
    for (const T& field : fields) WriteField(field);
  }

  CMP4BaseStream* stream_ = nullptr;
  uint64_t count_ = 0;
  Status status_ = Status::kOk;
};
