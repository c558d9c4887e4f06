#pragma once

#include <array>
#include <concepts>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "boxes/base_atom.h"

// Reads the fields of one box, and cannot leave it.
//
// The first mishap is kept: kReadPastBox for a field beyond the box, kEndOfData for one beyond the
// data, or the stream's failure. From then on no byte is left and every field reads as 0.
class BoxReader {
 public:
  // Reads the next `size` bytes of `stream`.
  BoxReader(CMP4BaseStream& stream, uint64_t size)
      : stream_(stream), start_(stream.GetPosition()), size_(size) {}

  CMP4BaseStream& GetStream() const { return stream_; }
  uint64_t GetBytesLeft() const { return IsOk() ? size_ - (stream_.GetPosition() - start_) : 0; }
  bool IsOk() const { return status_ == Status::kOk; }
  Status GetStatus() const { return status_; }
  // Keeps `status` unless an earlier mishap is kept; returns IsOk().
  bool Check(Status status) {
    if (IsOk()) status_ = status;
    return IsOk();
  }
  // Passes over what is left and returns the status.
  Status Finish();

  // Whether both the box and the data have room for `count` entries; a mishap if not.
  bool Holds(uint64_t count, uint64_t entry_size = 1);

  // Fields are integers and arrays of them.
  template <class... Field>
  void operator()(Field&... fields) {
    (ReadField(fields), ...);
  }
  template <std::integral T>
  T Get() {
    std::make_unsigned_t<T> value = 0;
    if (HasRoom(sizeof value) && !Check(stream_.ReadInteger(value))) value = 0;
    return static_cast<T>(value);
  }
  uint64_t GetUnsigned(size_t width);  // Of up to 8 bytes.
  float GetFixedPoint8();
  float GetFixedPoint16();
  void Skip(uint64_t count);
  void Raw(std::span<uint8_t> bytes);
  Bytes GetBytes(uint64_t count);
  Bytes GetRest() { return GetBytes(GetBytesLeft()); }
  std::string GetRestAsString();  // Every byte.
  std::string GetRestAsText();    // Up to its first NUL.

  // Reads `count` entries in one piece. An entry is a Word, or a struct of nothing but Words.
  template <class Word = uint32_t, class Entry>
  void Table(std::vector<Entry>& table, uint64_t count) {
    static_assert(std::is_trivially_copyable_v<Entry> && sizeof(Entry) % sizeof(Word) == 0);
    table.clear();
    if (!Holds(count, sizeof(Entry))) return;
    table.resize(static_cast<size_t>(count));
    const std::span bytes(reinterpret_cast<uint8_t*>(table.data()), table.size() * sizeof(Entry));
    Raw(bytes);
    for (size_t at = 0; at < bytes.size(); at += sizeof(Word)) {
      const Word word = LoadBigEndian<Word>(&bytes[at]);
      std::memcpy(&bytes[at], &word, sizeof word);
    }
  }

  // Reads `count` entries of at least `entry_size` bytes each with `fields(entry)`.
  template <class Entry, class Fields>
  void List(std::vector<Entry>& list, uint64_t count, uint64_t entry_size, Fields fields) {
    list.clear();
    if (!Holds(count, entry_size)) return;
    list.resize(static_cast<size_t>(count));
    for (Entry& entry : list) fields(entry);
  }

  // Whether there is room for another child box.
  bool HasChild() const { return GetBytesLeft() >= CMP4BaseAtom::kShortHeaderLength; }

  // Reads a child's header, lets `read(header)` read its body from the stream, and moves to the
  // child's end. kNotSupported from `read` skips the child; any other status is kept. A child that
  // claims to be longer than its parent is cut to fit.
  template <class Read>
  void Child(Read read) {
    CMP4BaseAtom header;
    ChildExtent extent;
    if (BeginChild(header, extent)) EndChild(extent, read(std::as_const(header)));
  }

 private:
  struct ChildExtent {
    uint64_t end = 0;
    bool is_undersized = false;
    bool is_cut_off = false;  // By the end of the data.
  };

  bool HasRoom(uint64_t count) {
    return Check(count <= GetBytesLeft() ? Status::kOk : Status::kReadPastBox);
  }
  template <std::integral T>
  void ReadField(T& field) {
    field = Get<T>();
  }
  template <class T, size_t kCount>
  void ReadField(std::array<T, kCount>& fields) {
    for (T& field : fields) ReadField(field);
  }
  bool BeginChild(CMP4BaseAtom& header, ChildExtent& extent);
  void EndChild(const ChildExtent& extent, Status status);

  CMP4BaseStream& stream_;
  uint64_t start_;
  uint64_t size_;
  Status status_ = Status::kOk;
};
