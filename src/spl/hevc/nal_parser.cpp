/*
 * Splits a byte stream at its start codes and reports each unit to the consumer by kind. The unit
 * header is parsed first and selects the full parse, whose result goes through Report: valid
 * headers to their handler, others to OnInvalid. Valid parameter sets are remembered before they
 * are reported, so that later slices and SEI units can be read with them.
 */
#include "spl/hevc/nal_parser.h"

namespace SPL_HEVC {
namespace {

// Files a copy of `set` under its id if it is valid.
template <class Map, class Set>
const Set& Remember(Map& map, const Set& set) {
  // An invalid set leaves the earlier one with its id in place.
  if (set.IsValid()) map.insert_or_assign(set.GetId(), set);
  return set;
}

}  // namespace

const THEVCHdrSEI& NUCreator::ParseSEI(ByteView unit, const SpsMap& sps_map) {
  sei_.ParseMessages(unit, sps_map);
  return sei_;
}

const THEVCHdrSlice& NUCreator::ParseSlice(ByteView unit, const SpsMap& sps_map,
                                           const PpsMap& pps_map) {
  slice_.ParseSliceHeaderBytes(unit, sps_map, pps_map);
  return slice_;
}

const uint8_t* HEVCParserNAL::Parse(ByteView data, NUCreator& creator, bool flush) {
  scanner_.SetData(data);
  const uint8_t* current = scanner_.FindNext();
  while (current) {
    const uint8_t* next = scanner_.FindNext();
    // The end of this unit is not known yet. Its start is returned, so the caller can pass it
    // again with more data.
    if (!next && !flush) break;
    ParseUnit(ByteView(current, next ? next : data.data() + data.size()), creator);
    // Moves on before the consumer is asked, so that a stop returns the first unit not reported.
    // After the last unit this is null.
    current = next;
    if (consumer_.IsFinished()) break;
  }
  return current;
}

template <class Header>
void HEVCParserNAL::Report(const Header& header, ByteView unit, Handler<Header> handler) {
  if (header.IsValid()) {
    (consumer_.*handler)(header, unit);
  } else {
    consumer_.OnInvalid(unit);
  }
}

void HEVCParserNAL::ParseUnit(ByteView unit, NUCreator& creator) {
  const THEVCHdrNU& header = creator.ParseNU(unit);
  if (!header.IsValid()) {
    consumer_.OnInvalid(unit);
  } else if (header.nal_unit_type <= kCra) {
    Report(creator.ParseSlice(unit, sps_map_, pps_map_), unit, &NALConsumer::OnSlice);
  } else if (header.nal_unit_type == kVps) {
    Report(Remember(vps_map_, creator.ParseVPS(unit)), unit, &NALConsumer::OnVPS);
  } else if (header.nal_unit_type == kSps) {
    Report(Remember(sps_map_, creator.ParseSPS(unit)), unit, &NALConsumer::OnSPS);
  } else if (header.nal_unit_type == kPps) {
    Report(Remember(pps_map_, creator.ParsePPS(unit)), unit, &NALConsumer::OnPPS);
  } else if (header.IsSei()) {
    Report(creator.ParseSEI(unit, sps_map_), unit, &NALConsumer::OnSEI);
  } else {
    consumer_.OnNU(header, unit);
  }
}

}  // namespace SPL_HEVC
