/*
 * Parses MPEG-4 Visual headers from an encoded stream and from bits put together by hand. A plane
 * cannot be read alone: ParseWithLayer takes a layer parsed before, whose time resolution and
 * options decide which plane fields exist and how wide they are. Headers are also cut short, to
 * see that they report truncation until the last byte they need is there.
 */
#include "spl/mpeg4/scanner.h"
#include "spl/mpeg4/video_object_plane.h"
#include "spl/mpeg4/visual_object_sequence.h"
#include "support/header_testing.h"
#include "support/media.h"

namespace SPL_MPEG4 {
namespace {

using Layer = MPEG4HdrVidObjLayer;
using Plane = MPEG4HdrVidObjPlane;

Bits LayerStart(int type) { return Bits().U(32, 0x125).U(1, 0).U(8, type); }

// The marker that can be cleared is the one in front of the width.
Bytes SimpleLayer(int resolution, bool marker = true, int type = 1) {
  Bits bits = LayerStart(type).U(1, 0).U(4, 1).U(1, 0).U(2, 0).U(1, 1).U(16, resolution).U(2, 0b10);
  return bits.Flag(marker).U(13, 176).U(1, 1).U(13, 144).U(1, 1).U(9, 0b0'1'0'0'0'1'1'0'0).Done();
}

// A version 2 layer of binary shape with every option.
Bytes ElaborateLayer() {
  // The 63 zero bits cover markers within the buffer parameters too, and the layer still has to be
  // accepted.
  Bits bits = LayerStart(4).U(1, 1).U(4, 2).U(3, 1).U(4, 1).U(5, 0b1'01'1'1).U(63, 0).U(16, 7 << 1);
  bits.U(2, 1).U(1, 1).U(16, 25).U(2, 0b11).U(5, 1).U(2, 0b11);  // Shape, timing, interlacing.
  bits.U(2, 1).U(56, 0).U(6, 3).U(4, 0).U(1, 1);                 // A static sprite, sadct_disable.
  // 0x15A is a flag, then 5 and 10 in four bits each, the latter being bits_per_pixel. In 0x0800
  // the value 8 is followed by a zero that ends the matrix early.
  bits.U(9, 0x15A).U(2, 0b11).U(16, 0x0800).U(1, 0).U(1, 1);     // Quantisation, quarter_sample.
  // The flags that lead a group here disable it, so a zero is what opens it.
  bits.U(1, 0).U(2, 1).U(7, 0).U(1, 1).U(1, 1).U(5, 1).U(1, 1).U(1, 1).U(3, 1);  // Complexity.
  bits.U(3, 0b011).U(4, 0b1101).U(1, 0);                                         // Resilience.
  return bits.U(2, 0b10).U(5, 0).U(20, 1).U(1, 1).U(2, 0).U(20, 21).Done();      // Scalability.
}

TEST(Mpeg4Visual, DescribesAnEncodedStream) {
  const Bytes stream = LoadFile(MakeMedia(
      "interlaced.m4v",
      TestVideo("320x176", "30000/1001", 0.13) +
          "-vf setsar=8/9 -flags +ildct+qpel -top 1 -bf 2 -mpeg_quant 1 -c:v mpeg4 -f m4v"));
  EXPECT_EQ(ExpectTruncatedUntilValid<MPEG4HdrVisObjSeqStart>(stream), 5u);
  EXPECT_EQ(ParsedAs<MPEG4HdrVisObjSeqStart>(stream).profile_and_level_indication, 0xF1);
  ExpectTruncatedUntilValid<Layer>(From<Layer>(stream));
  const auto layer = ParsedAs<Layer>(From<Layer>(stream));
  EXPECT_EQ(layer.video_object_layer_width, 320);
  EXPECT_EQ(layer.video_object_layer_height, 176);
  EXPECT_EQ(layer.par_width, 8);
  EXPECT_EQ(layer.par_height, 9);
  EXPECT_EQ(layer.vop_time_increment_resolution, 30000);
  EXPECT_TRUE(layer.interlaced && layer.quant_type && layer.quarter_sample);

  std::string planes;
  MPEG4Parser scanner;
  for (scanner.SetData(stream); scanner.FindNext();) {
    Plane plane;
    // Units that are not planes fail to parse and are passed over.
    if (!plane.ParseWithLayer(scanner.GetCurrent(), layer)) continue;
    EXPECT_TRUE(plane.top_field_first);
    planes +=
        "IPBS"[static_cast<int>(plane.vop_coding_type)] + std::to_string(plane.vop_time_increment);
  }
  // In coding order: a frame lasts 1001 of 30000 ticks, so the P plane of frame 3 precedes the B
  // planes of frames 1 and 2.
  EXPECT_EQ(planes, "I0P3003B1001B2002");
}

TEST(Mpeg4Visual, SizesTheTimeIncrement) {
  // The width suits the largest increment, resolution - 1: 255 takes 8 bits and 2 takes 2. One bit
  // is the least, and a resolution of 0 gives 32.
  const std::pair<int, uint32_t> cases[] = {{0, 32}, {1, 1}, {2, 1}, {3, 2}, {256, 8}, {30000, 15}};
  for (const auto& [resolution, bits] : cases) {
    EXPECT_EQ(ParsedAs<Layer>(SimpleLayer(resolution)).time_increment_bits, bits) << resolution;
  }
}

TEST(Mpeg4Visual, RejectsBrokenLayers) {
  EXPECT_TRUE(IsRejected(ParsedAs<Layer>(SimpleLayer(25, true, 19))));
  auto layer = ParsedAs<Layer>(SimpleLayer(25));
  EXPECT_FALSE(layer.Parse(SimpleLayer(25, false)));
  EXPECT_TRUE(IsRejected(layer));
  // SimpleLayer writes 176, so 320 comes from neither set: the refused parse has dropped the old
  // width and stopped ahead of the new one.
  EXPECT_EQ(layer.video_object_layer_width, 320);

  Plane plane;
  EXPECT_FALSE(plane.ParseWithLayer(Hex("00 00 01 b6 10 60"), layer));
  EXPECT_TRUE(IsRejected(plane));
}

TEST(Mpeg4Visual, FollowsEveryOptionOfALayer) {
  const Bytes bytes = ElaborateLayer();
  EXPECT_EQ(ExpectTruncatedUntilValid<Layer>(bytes), bytes.size());
  auto layer = ParsedAs<Layer>(bytes);
  EXPECT_EQ(layer.vbv.latter_half_vbv_occupancy, 7);
  EXPECT_EQ(layer.bits_per_pixel, 10);
  EXPECT_TRUE(layer.complexity_estimation.vlc_bits && layer.complexity_estimation.quarterpel);
  EXPECT_EQ(layer.shape_sampling_factors.vert_m, 21);

  Bits bits = Bits().U(32, 0x1B6).U(2, 1).U(3, 0b110).U(1, 1).U(5, 9).U(2, 0b11);
  // The plane ids are here because the layer enables newpred. They are three bits wider than the
  // time increment: 5 + 3 = 8.
  bits.U(8, 4).U(1, 1).U(8, 3).U(1, 1).U(1, 0).U(14, 64 << 1).U(42, 0).U(3, 0b101).U(8, 200);
  const Bytes coded = bits.U(3, 6).U(2, 0b10).Done();
  Plane plane;
  for (size_t size = 0; size < coded.size(); ++size) {
    plane.ParseWithLayer(First(coded, size), layer);
    EXPECT_TRUE(plane.IsTruncated()) << size;
  }
  ASSERT_TRUE(plane.ParseWithLayer(coded, layer));
  EXPECT_EQ(plane.modulo_time_base, 2u);
  EXPECT_EQ(plane.vop_id_for_prediction, 3);
  EXPECT_EQ(plane.vop_width, 64);
  EXPECT_EQ(plane.vop_constant_alpha_value, 200);
  EXPECT_EQ(plane.intra_dc_vlc_thr, 6);

  ASSERT_TRUE(plane.ParseWithLayer(Hex("00 00 01 b6 10 40"), layer));  // Not coded.
  // The 6 of the plane before must not linger when a header ends early.
  EXPECT_EQ(plane.intra_dc_vlc_thr, Plane::kAbsent);

  // A plain layer parsed into the same object has to clear the options of the elaborate one.
  ASSERT_TRUE(layer.Parse(SimpleLayer(25)));
  EXPECT_FALSE(layer.quarter_sample || layer.newpred_enable || layer.enhancement_type);
}

TEST(Mpeg4Visual, ReadsAFineGranularityScalableLayer) {
  const auto fgs = [](int resolution) {
    Bits bits = LayerStart(18).U(2, 3).U(3, 1).U(4, 2).U(1, 0).U(1, 1).U(16, resolution).U(2, 0b10);
    bits.U(1, 1).U(13, 352).U(1, 1).U(13, 288).U(1, 1).U(1, 0).U(4, 9);
    return bits.U(2, 0b11).U(7, 0b1110'0'10).U(1, 0).U(2, 0b10).Done();
  };
  ExpectTruncatedUntilValid<Layer>(fgs(25));
  const auto layer = ParsedAs<Layer>(fgs(25));
  EXPECT_EQ(layer.video_object_layer_height, 288);
  EXPECT_EQ(layer.fgs.fgst_ref_layer_id, 9);
  EXPECT_TRUE(layer.quarter_sample);
  EXPECT_TRUE(IsRejected(ParsedAs<Layer>(fgs(0))));
}

}  // namespace
}  // namespace SPL_MPEG4
