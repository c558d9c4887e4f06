/*
 * Reads the fields of a box while checking them against both the room left in the box and the data
 * left in the stream. Failures collect in one status, so a caller can read a run of fields and
 * look at the status once at the end. For a child box, BeginChild works out where it ends, and
 * EndChild takes the stream there however little of the body was read.
 */
#include "boxes/box_reader.h"

#include <algorithm>
#include <limits>

Status BoxReader::Finish() {
  Skip(GetBytesLeft());
  return status_;
}

bool BoxReader::Holds(uint64_t count, uint64_t entry_size) {
  if (entry_size == 0) return IsOk();
  // Dividing instead of multiplying keeps a huge count from overflowing. With 100 bytes left and
  // entries of 8, a count of 12 passes and 13 fails.
  if (count > GetBytesLeft() / entry_size) return Check(Status::kReadPastBox);
  // No table is backed by more data than memory could hold.
  const uint64_t data_left =
      std::min<uint64_t>(stream_.GetBytesLeft(), std::numeric_limits<ptrdiff_t>::max());
  return Check(count * entry_size <= data_left ? Status::kOk : Status::kEndOfData);
}

uint64_t BoxReader::GetUnsigned(size_t width) {
  std::array<uint8_t, sizeof(uint64_t)> bytes{};
  // The bytes go to the end of a zeroed array of eight, so a width of 2 with the bytes 12 34 (hex)
  // loads as 0x1234.
  Raw(std::span(bytes).last(width));
  return LoadBigEndian<uint64_t>(bytes.data());
}

float BoxReader::GetFixedPoint8() {
  float value = 0;
  return HasRoom(2) && Check(stream_.ReadFixedPoint8(value)) ? value : 0;
}

float BoxReader::GetFixedPoint16() {
  float value = 0;
  return HasRoom(4) && Check(stream_.ReadFixedPoint16(value)) ? value : 0;
}

void BoxReader::Skip(uint64_t count) {
  if (count != 0 && HasRoom(count)) Check(stream_.Skip(count));
}

void BoxReader::Raw(std::span<uint8_t> bytes) {
  if (!HasRoom(bytes.size()) || !Check(stream_.Read(bytes.data(), bytes.size()))) {
    // A failed read may have filled part of the bytes, and callers rely on zeros after a mishap.
    std::ranges::fill(bytes, 0);
  }
}

Bytes BoxReader::GetBytes(uint64_t count) {
  // Holds runs before the allocation, so a length claimed by the box cannot ask for more memory
  // than there is data.
  Bytes bytes(Holds(count) ? static_cast<size_t>(count) : 0);
  Raw(bytes);
  return bytes;
}

std::string BoxReader::GetRestAsString() {
  const Bytes bytes = GetRest();
  return {bytes.begin(), bytes.end()};
}

std::string BoxReader::GetRestAsText() {
  const std::string text = GetRestAsString();
  return text.substr(0, text.find('\0'));
}

bool BoxReader::BeginChild(CMP4BaseAtom& header, ChildExtent& extent) {
  // All three are taken before the header is read, because the child's size counts from its first
  // byte.
  const uint64_t start = stream_.GetPosition();
  const uint64_t room = GetBytesLeft();
  const uint64_t data_left = stream_.GetBytesLeft();
  if (!IsOk() || !Check(header.ReadHeader(stream_, room))) return false;

  extent.is_undersized = header.IsUndersized();
  // This needs the size as claimed, so it comes before the cut below.
  extent.is_cut_off = header.GetSize() > data_left && !stream_.IsExcerpt();
  if (header.GetSize() > room) header.SetSize(room);
  // The child ends behind its header at the least and with the data at the most. One that starts
  // at 40 and claims 500 bytes where the parent has 60 left ends at 100.
  extent.end = start + std::clamp(header.GetSize(), header.GetBytesRead(), data_left);
  return true;
}

void BoxReader::EndChild(const ChildExtent& extent, Status status) {
  if (status == Status::kNotSupported) {
    // An undersized child has no usable end to skip to, so it ends the parent's reading instead.
    status = extent.is_undersized ? Status::kEndOfData : Status::kOk;
  }
  if (!Check(status)) return;
  Check(extent.is_cut_off ? Status::kEndOfData : stream_.Skip(extent.end - stream_.GetPosition()));
}
