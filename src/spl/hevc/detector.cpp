/*
 * Drives the search for a VPS, an SPS, a PPS and a whole access unit behind them. Scan has a
 * parser report each unit to the On... methods, which store it where needed, feed the collector
 * while an access unit is open, and then move the state. A parameter set whose bytes have changed,
 * or an invalid unit, goes through Restart instead, which also clears the progress of the
 * collector. States, stored units and the collector last from one Scan to the next; the parser and
 * its parameter sets do not.
 */
#include "spl/hevc/detector.h"

#include <algorithm>

#include "spl/h264/scanner.h"

namespace SPL_HEVC {
namespace {

// Files `set` under its id. True if it takes the place of a set with other bytes.
template <class Map, class Set>
bool StoreReplaces(Map& map, const Set& set, ByteView unit) {
  // try_emplace leaves a known id alone, so the old bytes are still there to compare. A repeat
  // with equal bytes returns early and copies nothing.
  const auto [entry, is_new] = map.try_emplace(set.GetId());
  if (!is_new && std::ranges::equal(entry->second.bytes, unit)) return false;
  entry->second = {set, Bytes(unit.begin(), unit.end())};
  return !is_new;
}

}  // namespace

DetectorStateMachine::State DetectorStateMachine::GetNextState(State state, Event event) {
  // Columns follow the order of Event. A VPS, an SPS, a PPS and one more unit lead through 1, 2
  // and 3 to 4, and kAccessUnitComplete then gives 5, which no event leaves. In state 4 a replaced
  // VPS, SPS or PPS falls back to 1, 2 or 3.
  static constexpr uint8_t kNext[kStateCount][kEventCount] = {
      {1, 0, 0, 0, 0, 0, 0, 0, 0},  // 0: kStart
      {1, 2, 1, 1, 1, 1, 1, 1, 0},  // 1: kHasVps
      {2, 2, 3, 1, 2, 2, 2, 2, 0},  // 2: kHasSps
      {3, 3, 3, 1, 2, 3, 4, 3, 0},  // 3: kHasPps
      {4, 4, 4, 1, 2, 3, 4, 5, 0},  // 4: kInAccessUnit
      {5, 5, 5, 5, 5, 5, 5, 5, 5},  // 5: kFinished
  };
  return static_cast<State>(kNext[state][event]);
}

void DetectorStateMachine::Scan(ByteView data, bool flush) {
  // H.264 and H.265 share the start code, so the H.264 scanner can split this stream as well.
  SPL_H264::H264Parser scanner;
  NUCreator creator;
  HEVCParserNAL(*this, scanner).Parse(data, creator, flush);
}

void DetectorStateMachine::OnNU(const THEVCHdrNU& header, ByteView /*unit*/) {
  if (state_ == kInAccessUnit) collector_.PutNU(header);
  MoveUnlessComplete(kAnyUnit);
}

void DetectorStateMachine::OnVPS(const THEVCHdrVPS& vps, ByteView unit) {
  Move(kAnyUnit);
  const bool replaced = StoreReplaces(units_.vps, vps, unit);
  if (replaced || state_ == kStart) position_ = unit.data();
  if (replaced) return Restart(kVpsReplaced);
  if (state_ == kInAccessUnit) collector_.PutNU(vps);
  MoveUnlessComplete(kVpsKept);
}

void DetectorStateMachine::OnSPS(const THEVCHdrSPS& sps, ByteView unit) {
  Move(kAnyUnit);
  if (StoreReplaces(units_.sps, sps, unit)) return Restart(kSpsReplaced);
  if (state_ == kInAccessUnit) collector_.PutSPS(sps);
  MoveUnlessComplete(kSpsKept);
}

void DetectorStateMachine::OnPPS(const THEVCHdrPPS& pps, ByteView unit) {
  Move(kAnyUnit);
  if (StoreReplaces(units_.pps, pps, unit)) return Restart(kPpsReplaced);
  if (state_ == kInAccessUnit) collector_.PutPPS(pps);
  MoveUnlessComplete(kPpsKept);
}

void DetectorStateMachine::OnSlice(const THEVCHdrSlice& slice, ByteView /*unit*/) {
  // Opens the access unit if the PPS came just before. Without this step the collector would miss
  // the first slice, and would see the end one picture late.
  Move(kAnyUnit);
  if (state_ == kInAccessUnit) collector_.PutSlice(slice);
  MoveUnlessComplete(kAnyUnit);
}

void DetectorStateMachine::OnSEI(const THEVCHdrSEI& sei, ByteView unit) {
  OnNU(sei, unit);
  // Stored in every state, and not dropped by a restart.
  units_.sei.push_back({sei, Bytes(unit.begin(), unit.end())});
}

void DetectorStateMachine::OnInvalid(ByteView unit) {
  position_ = unit.data();
  Restart(kInvalidUnit);
}

void DetectorStateMachine::MoveUnlessComplete(Event event) {
  // The collector must have been given the current unit by now, as its answer concerns the last
  // unit it saw.
  Move(state_ == kInAccessUnit && collector_.IsComplete() ? kAccessUnitComplete : event);
}

// What was seen of an access unit before `cause` does not count towards the one that is awaited.
void DetectorStateMachine::Restart(Event cause) {
  collector_.ResetState();
  Move(cause);
}

}  // namespace SPL_HEVC
