#pragma once

#include <cstdint>

#include "spl/base_header.h"
#include "spl/mpeg4/complexity_estimation.h"
#include "spl/start_code.h"

namespace SPL_MPEG4 {

enum class Shape : uint8_t { kRectangular, kBinary, kBinaryOnly, kGrayscale };
enum class SpriteMode : uint8_t { kNone, kStatic, kGmc, kReserved };

// The header of a video object layer, up to its user data (ISO/IEC 14496-2, 6.2.3).
class MPEG4HdrVidObjLayer : public SPL::BaseHeaderSimple {
 public:
  static constexpr uint8_t kExtendedPar = 15;  // The aspect_ratio_info of par_width : par_height.
  static constexpr uint16_t kDefaultWidth = 320;
  static constexpr uint16_t kDefaultHeight = 240;

  struct VbvParameters {
    uint16_t first_half_bit_rate = 0;
    uint16_t latter_half_bit_rate = 0;
    uint16_t first_half_vbv_buffer_size = 0;
    uint8_t latter_half_vbv_buffer_size = 0;
    uint16_t first_half_vbv_occupancy = 0;
    uint16_t latter_half_vbv_occupancy = 0;
  };

  struct Sprite {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t left_coordinate = 0;
    uint16_t top_coordinate = 0;
    uint8_t no_of_warping_points = 0;
    uint8_t warping_accuracy = 0;
    bool brightness_change = false;
    bool low_latency_enable = false;
  };

  struct SamplingFactors {
    uint8_t hor_n = 0;
    uint8_t hor_m = 0;
    uint8_t vert_n = 0;
    uint8_t vert_m = 0;
  };

  struct FgsWeighting {
    bool frequency_weighting_enable = false;
    bool load_matrix = false;
  };

  // What only a fine granularity scalable layer has.
  struct Fgs {
    uint8_t layer_type = 0;
    uint8_t fgst_ref_layer_id = 0;
    FgsWeighting fgs_weighting;
    FgsWeighting fgst_weighting;
    bool resync_marker_disable = false;
  };

  static bool IsStartCode(ByteView bytes) { return SPL::HasStartCode(bytes, 0x20, 0xF0); }

  void Reset() override;  // Restores the default size and nothing else.

  // A layer that does not state its version has that of its visual object.
  bool Parse(ByteView data, uint8_t visual_object_verid = 1);

  bool random_accessible_vol = false;
  uint8_t video_object_type_indication = 0;
  bool is_object_layer_identifier = false;
  uint8_t video_object_layer_verid = 1;
  uint8_t video_object_layer_priority = 0;
  uint8_t aspect_ratio_info = 0;
  uint8_t par_width = 0;
  uint8_t par_height = 0;

  bool vol_control_parameters = false;
  uint8_t chroma_format = 0;
  bool low_delay = false;
  bool vbv_parameters = false;
  VbvParameters vbv;

  Shape video_object_layer_shape = Shape::kRectangular;
  uint8_t video_object_layer_shape_extension = 0;

  uint16_t vop_time_increment_resolution = 0;
  uint32_t time_increment_bits = 0;
  bool fixed_vop_rate = false;
  uint32_t fixed_vop_time_increment = 0;

  uint16_t video_object_layer_width = kDefaultWidth;
  uint16_t video_object_layer_height = kDefaultHeight;
  bool interlaced = false;
  bool obmc_disable = false;
  SpriteMode sprite_enable = SpriteMode::kNone;
  Sprite sprite;
  bool sadct_disable = false;

  bool not_8_bit = false;
  uint8_t quant_precision = 0;
  uint8_t bits_per_pixel = 0;
  bool no_gray_quant_update = false;
  bool composition_method = false;
  bool linear_composition = false;
  bool quant_type = false;
  bool load_intra_quant_mat = false;
  bool load_nonintra_quant_mat = false;

  bool quarter_sample = false;
  bool complexity_estimation_disable = false;
  ComplexityEstimation complexity_estimation;

  bool resync_marker_disable = false;
  bool data_partitioned = false;
  bool reversible_vlc = false;
  bool newpred_enable = false;
  uint8_t requested_upstream_message_type = 0;
  bool newpred_segment_type = false;
  bool reduced_resolution_vop_enable = false;

  bool scalability = false;
  bool hierarchy_type = false;
  uint8_t ref_layer_id = 0;
  bool ref_layer_sampling_direc = false;
  SamplingFactors sampling_factors;
  bool enhancement_type = false;
  bool use_ref_shape = false;
  bool use_ref_texture = false;
  SamplingFactors shape_sampling_factors;

  Fgs fgs;

 private:
  bool IsVersion1() const { return video_object_layer_verid == 1; }

  // A result of false stands for a value that rejects the header.
  bool ParseOrdinaryLayer(SPL::BitstreamReader& bits);
  bool ParseFgsLayer(SPL::BitstreamReader& bits);
  void ParseAspectRatio(SPL::BitstreamReader& bits);
  void ParseControlParameters(SPL::BitstreamReader& bits);
  bool ParseTiming(SPL::BitstreamReader& bits);
  bool ParseSize(SPL::BitstreamReader& bits);
  void ParseTextureCoding(SPL::BitstreamReader& bits);
  void ParseSprite(SPL::BitstreamReader& bits);
  void ParseQuantisation(SPL::BitstreamReader& bits);
  void ParseErrorResilience(SPL::BitstreamReader& bits);
  void ParseScalability(SPL::BitstreamReader& bits);
  void ParseBinaryOnlyCoding(SPL::BitstreamReader& bits);
};

}  // namespace SPL_MPEG4
