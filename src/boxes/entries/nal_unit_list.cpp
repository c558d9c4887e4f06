#include "boxes/entries/nal_unit_list.h"

namespace {

void AppendUnit(Bytes& out, uint64_t prefix, size_t prefix_size, ByteView unit) {
  out.resize(out.size() + prefix_size);
  StoreBigEndian(std::span(out).last(prefix_size), prefix);
  out.insert(out.end(), unit.begin(), unit.end());
}

}  // namespace

void ReadRecordUnits(BoxReader& in, uint32_t count, NalUnitList& units) {
  const CMP4BaseStream& stream = in.GetStream();
  for (uint32_t i = 0; i < count; ++i) {
    const auto length = in.Get<uint16_t>();
    if (!in.Holds(length)) return;
    units.emplace_back(stream.GetBuffer() + stream.GetPosition(), length);
    in.Skip(length);
  }
}

void AppendWithLengths(Bytes& out, std::span<const ByteView> units, size_t length_size) {
  for (const ByteView unit : units) AppendUnit(out, unit.size(), length_size, unit);
}

void AppendWithStartCodes(Bytes& out, std::span<const ByteView> units) {
  constexpr uint32_t kStartCode = 1;
  for (const ByteView unit : units) AppendUnit(out, kStartCode, sizeof kStartCode, unit);
}
