/*
 * Builds parameter sets and first slice segments bit by bit for tests. Each struct holds the
 * values a test may vary, and Done writes them in the order of the syntax. Pieces are called at
 * fixed points, so a replacement has to write everything that belongs there, or the fields after
 * it shift. Pps always refers to sequence set 0 and Picture to picture set 0, which are the
 * default ids.
 */
#pragma once

#include <functional>

#include "support/nal_units.h"

// HEVC units made by hand. The defaults give the least that is valid.
namespace hevc_units {

using Piece = std::function<void(Bits&)>;

// Sets the compatibility flag numbered like the profile, counted from the top bit: profile 1 gives
// 0x4000'0000. The profile must be below 32.
inline Bits& AddProfile(Bits& bits, uint32_t profile_idc = 1) {
  return bits.U(8, profile_idc).U(32, 0x8000'0000u >> profile_idc).U(4, 0b1001).U(44, 0);
}

struct Vps {
  uint32_t id = 0;
  Piece timing = [](Bits& bits) { bits.Flag(false); };

  Bytes Done() const {
    Bits bits = Bits().U(4, id).U(2, 3).U(9, 0).Flag(true).U(16, 0xFFFF);
    AddProfile(bits).U(8, 93).Flag(true).Ue(4).Ue(2).Ue(0).U(6, 2).Ue(2).U(6, 0b101101);
    timing(bits);
    return HevcUnit(32, bits.Flag(false));
  }
};

// 4:2:0, with 4 bits of picture order count.
struct Sps {
  uint32_t id = 0;
  uint32_t width = 1920;
  uint32_t height = 1080;
  uint32_t log2_ctb_size = 6;
  uint32_t bit_depth = 8;
  Piece profile = [](Bits& bits) { AddProfile(bits.U(4, 1)).U(8, 93); };
  Piece tools = [](Bits& bits) { bits.U(4, 0); };
  Piece references = [](Bits& bits) { bits.Ue(0).Flag(false); };
  Piece vui;

  Bytes Done() const {
    Bits bits = Bits().U(4, 0);
    profile(bits);
    bits.Ue(id).Ue(1).Ue(width).Ue(height).Flag(false).Ue(bit_depth - 8).Ue(0).Ue(0);
    bits.Flag(false).Ue(4).Ue(2).Ue(0).Ue(0).Ue(log2_ctb_size - 3).Ue(0).Ue(3).Ue(0).Ue(0);
    tools(bits);
    references(bits);
    bits.U(2, 0).Flag(vui != nullptr);
    if (vui) vui(bits);
    return HevcUnit(33, bits);
  }
};

// With dependent slice segments.
struct Pps {
  uint32_t id = 0;
  int32_t init_qp_minus26 = 0;
  Piece tiles = [](Bits& bits) { bits.U(2, 0); };

  Bytes Done() const {
    Bits bits = Bits().Ue(id).Ue(0).Flag(true).U(6, 0).Ue(0).Ue(0).Se(init_qp_minus26);
    tiles(bits.U(3, 0).Se(0).Se(0).U(4, 0));
    return HevcUnit(34, bits.U(4, 0b1100).Se(2).Se(-1).Flag(false));
  }
};

// The first segment of a picture, of NAL unit type `type`.
inline Bytes Picture(uint8_t type, uint32_t lsb = 0) {
  Bits bits = Bits().Flag(true);
  // Random access pictures, whose types begin at 16, carry one extra flag here.
  if (type >= 16) bits.Flag(false);
  return HevcUnit(type, bits.Ue(0).Ue(2).U(4, lsb));
}

}  // namespace hevc_units
