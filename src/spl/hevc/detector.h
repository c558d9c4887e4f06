#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "spl/hevc/access_unit_collector.h"
#include "spl/hevc/nal_parser.h"

namespace SPL_HEVC {

// A parsed NAL unit with a copy of its bytes, start code included.
template <class Header>
struct StoredUnit {
  Header header;
  Bytes bytes;
};

// The parameter sets of a stream by id, and its SEI units in the order of their arrival.
struct StoredUnits {
  std::map<uint8_t, StoredUnit<THEVCHdrVPS>> vps;
  std::map<uint16_t, StoredUnit<THEVCHdrSPS>> sps;
  std::map<uint16_t, StoredUnit<THEVCHdrPPS>> pps;
  std::vector<StoredUnit<THEVCHdrSEI>> sei;
};

// Stores the parameter sets and SEI units of a stream until a VPS, an SPS and a PPS have been
// followed by a whole access unit. An invalid unit starts the search anew.
class DetectorStateMachine : public NALConsumer {
 public:
  enum State : uint8_t {
    kStart,
    kHasVps,
    kHasSps,
    kHasPps,
    kInAccessUnit,
    kFinished,
    kStateCount,
  };
  enum Event : uint8_t {
    kVpsKept,  // New, or the same as before.
    kSpsKept,
    kPpsKept,
    kVpsReplaced,
    kSpsReplaced,
    kPpsReplaced,
    kAnyUnit,
    kAccessUnitComplete,
    kInvalidUnit,
    kEventCount,
  };
  static State GetNextState(State state, Event event);

  explicit DetectorStateMachine(StoredUnits& units) : units_(units) {}

  // Takes in the units of `data` through a parser of its own; see HEVCParserNAL::Parse.
  void Scan(ByteView data, bool flush);

  void OnNU(const THEVCHdrNU& header, ByteView unit) override;
  void OnVPS(const THEVCHdrVPS& vps, ByteView unit) override;
  void OnSPS(const THEVCHdrSPS& sps, ByteView unit) override;
  void OnPPS(const THEVCHdrPPS& pps, ByteView unit) override;
  void OnSlice(const THEVCHdrSlice& slice, ByteView unit) override;
  void OnSEI(const THEVCHdrSEI& sei, ByteView unit) override;
  void OnInvalid(ByteView unit) override;
  bool IsFinished() const override { return state_ == kFinished; }

  State GetState() const { return state_; }

  // The unit at which the search last began, or null.
  const uint8_t* GetPosition() const { return position_; }

 private:
  void Move(Event event) { state_ = GetNextState(state_, event); }
  void MoveUnlessComplete(Event event);
  void Restart(Event cause);

  StoredUnits& units_;
  HEVCAUCollector collector_;
  State state_ = kStart;
  const uint8_t* position_ = nullptr;
};

}  // namespace SPL_HEVC
