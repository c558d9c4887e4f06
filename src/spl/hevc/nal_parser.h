#pragma once

#include <cstdint>

#include "spl/base_parser.h"
#include "spl/hevc/nal_unit.h"
#include "spl/hevc/picture_parameter_set.h"
#include "spl/hevc/sei.h"
#include "spl/hevc/sequence_parameter_set.h"
#include "spl/hevc/slice.h"
#include "spl/hevc/video_parameter_set.h"

namespace SPL_HEVC {

// Holds one header of each kind. A parse overwrites the matching one and returns it.
class NUCreator {
 public:
  const THEVCHdrNU& ParseNU(ByteView unit) { return ParseInto(header_, unit); }
  const THEVCHdrVPS& ParseVPS(ByteView unit) { return ParseInto(vps_, unit); }
  const THEVCHdrSPS& ParseSPS(ByteView unit) { return ParseInto(sps_, unit); }
  const THEVCHdrPPS& ParsePPS(ByteView unit) { return ParseInto(pps_, unit); }
  const THEVCHdrSEI& ParseSEI(ByteView unit, const SpsMap& sps_map);
  const THEVCHdrSlice& ParseSlice(ByteView unit, const SpsMap& sps_map, const PpsMap& pps_map);

 private:
  template <class Header>
  static const Header& ParseInto(Header& header, ByteView unit) {
    header.Parse(unit);
    return header;
  }

  THEVCHdrNU header_;
  THEVCHdrVPS vps_;
  THEVCHdrSPS sps_;
  THEVCHdrPPS pps_;
  THEVCHdrSEI sei_;
  THEVCHdrSlice slice_;
};

// Is told of each NAL unit of a stream, with its bytes from its start code to the next.
class NALConsumer {
 public:
  virtual ~NALConsumer() = default;
  virtual void OnNU(const THEVCHdrNU& header, ByteView unit) = 0;  // Of no kind below.
  virtual void OnVPS(const THEVCHdrVPS& vps, ByteView unit) = 0;
  virtual void OnSPS(const THEVCHdrSPS& sps, ByteView unit) = 0;
  virtual void OnPPS(const THEVCHdrPPS& pps, ByteView unit) = 0;
  virtual void OnSlice(const THEVCHdrSlice& slice, ByteView unit) = 0;
  virtual void OnSEI(const THEVCHdrSEI& sei, ByteView unit) = 0;
  virtual void OnInvalid(ByteView unit) = 0;
  virtual bool IsFinished() const = 0;
};

// Parses data in start-code form (ITU-T H.265, Annex B) unit by unit for a consumer.
class HEVCParserNAL {
 public:
  HEVCParserNAL(NALConsumer& consumer, SPL::BaseParser& scanner)
      : consumer_(consumer), scanner_(scanner) {}

  // Returns the first unit that was not reported, or null. Without `flush` the last unit is left,
  // as more of it may follow.
  const uint8_t* Parse(ByteView data, NUCreator& creator, bool flush);

  const VpsMap& GetVpsMap() const { return vps_map_; }
  const SpsMap& GetSpsMap() const { return sps_map_; }
  const PpsMap& GetPpsMap() const { return pps_map_; }

 private:
  template <class Header>
  using Handler = void (NALConsumer::*)(const Header&, ByteView);

  void ParseUnit(ByteView unit, NUCreator& creator);
  template <class Header>
  void Report(const Header& header, ByteView unit, Handler<Header> handler);

  NALConsumer& consumer_;
  SPL::BaseParser& scanner_;
  VpsMap vps_map_;
  SpsMap sps_map_;
  PpsMap pps_map_;
};

}  // namespace SPL_HEVC
