#pragma once

#include <limits>
#include <string>
#include <vector>

#include "boxes/box_reader.h"
#include "boxes/box_writer.h"

// A reader or a writer behind one set of operations, so that a box states its layout once.
class BoxIo {
 public:
  explicit BoxIo(BoxReader& reader) : in_(&reader) {}
  explicit BoxIo(BoxWriter& writer) : out_(&writer) {}

  bool IsReading() const { return in_ != nullptr; }

  // Fields are integers, each as wide as its type, and arrays of them.
  template <class... Field>
  void operator()(Field&... fields) {
    in_ ? (*in_)(fields...) : (*out_)(fields...);
  }

  // An integer that takes `width` bytes in the box.
  template <std::unsigned_integral T>
  void Unsigned(T& field, size_t width) {
    in_ ? void(field = static_cast<T>(in_->GetUnsigned(width))) : out_->Unsigned(field, width);
  }
  // An integer of 64 bits if `is_wide`, else of 32.
  void Wide(bool is_wide, uint64_t& field) { Unsigned(field, is_wide ? 8 : 4); }

  void FixedPoint8(float& field) {
    in_ ? void(field = in_->GetFixedPoint8()) : out_->FixedPoint8(field);
  }
  void FixedPoint16(float& field) {
    in_ ? void(field = in_->GetFixedPoint16()) : out_->FixedPoint16(field);
  }
  // Bytes that are skipped, and written as zeros.
  void Reserved(uint64_t count) { in_ ? in_->Skip(count) : out_->Zeros(count); }

  // The rest of the box: as bytes, as a text that ends in a NUL, or as a table.
  void Rest(Bytes& field) { in_ ? void(field = in_->GetRest()) : out_->Raw(field); }
  void RestAsText(std::string& field) {
    in_ ? void(field = in_->GetRestAsText()) : out_->Text({field.c_str(), field.size() + 1});
  }
  template <class Word = uint32_t, class Entry>
  void RestAsTable(std::vector<Entry>& table) {
    in_ ? in_->Table<Word>(table, in_->GetBytesLeft() / sizeof(Entry)) : out_->Table<Word>(table);
  }

  // A 32-bit count, then that many entries as for BoxReader::Table.
  template <class Word = uint32_t, class Entry>
  void CountedTable(std::vector<Entry>& table) {
    const auto count = EntryCount<uint32_t>(table.size());
    in_ ? in_->Table<Word>(table, count) : out_->Table<Word>(table);
  }

  // A count, then that many entries of at least `entry_size` bytes, stated by `fields(entry)`.
  template <class Count = uint32_t, class Entry, class Fields>
  void CountedList(std::vector<Entry>& list, uint64_t entry_size, Fields fields) {
    const auto count = EntryCount<Count>(list.size());
    if (in_) return in_->List(list, count, entry_size, fields);
    for (Entry& entry : list) fields(entry);
  }

 private:
  template <class Count>
  Count EntryCount(size_t size) {
    if (in_) return in_->Get<Count>();
    if (size > std::numeric_limits<Count>::max()) out_->Check(Status::kSizeMismatch);
    (*out_)(static_cast<Count>(size));
    return static_cast<Count>(size);
  }

  BoxReader* in_ = nullptr;
  BoxWriter* out_ = nullptr;
};
