#include "spl/mpeg4/complexity_estimation.h"

namespace SPL_MPEG4 {
namespace {

constexpr uint8_t kVersion2Method = 1;

// The flags of a group are there unless the flag before them disables it.
template <class... Flag>
void ReadGroup(SPL::BitstreamReader& bits, bool& disable, Flag&... flags) {
  disable = bits.ReadFlag();
  if (!disable) ((flags = bits.ReadFlag()), ...);
}

}  // namespace

void ComplexityEstimation::Parse(SPL::BitstreamReader& bits) {
  estimation_method = bits.ReadBits(2);
  if (estimation_method > kVersion2Method) return;
  ReadGroup(bits, shape_complexity_estimation_disable, opaque, transparent, intra_cae, inter_cae,
            no_update, upsampling);
  ReadGroup(bits, texture_complexity_estimation_set_1_disable, intra_blocks, inter_blocks,
            inter4v_blocks, not_coded_blocks);
  bits.SkipBits(1);  // marker_bit
  ReadGroup(bits, texture_complexity_estimation_set_2_disable, dct_coefs, dct_lines, vlc_symbols,
            vlc_bits);
  ReadGroup(bits, motion_compensation_complexity_disable, apm, npm, interpolate_mc_q,
            forw_back_mc_q, halfpel2, halfpel4);
  bits.SkipBits(1);  // marker_bit
  if (estimation_method == kVersion2Method) {
    ReadGroup(bits, version2_complexity_estimation_disable, sadct, quarterpel);
  }
}

}  // namespace SPL_MPEG4
