/*
 * Runs streams made by libx264 through the parameter set, slice and picture state code together.
 * Decoder files parameter sets by their id, parses each slice with the sets stored so far, and
 * passes it to the state, which tells where a picture begins. It keeps all parsed slices and one
 * order count per picture, in decoding order. The tests compare these with the encoder options and
 * with the packet times of the container, and then repeat the reading on damaged data.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "spl/h264/scanner.h"
#include "spl/h264/state_slices.h"
#include "support/media.h"
#include "support/nal_units.h"

namespace SPL_H264 {
namespace {

std::string Encode(const std::string& name, const std::string& input, const std::string& options) {
  return MakeMedia(name, input + "-c:v libx264 -threads 1 " + options);
}

// Takes in the units of a stream as a decoder would.
struct Decoder {
  void Put(ByteView unit) {
    // A unit is offered to each parser in turn, and one that does not parse as a parameter set
    // leaves the maps alone. A set must arrive before the slices that use it.
    if (H264HdrSeqParSet set; set.Parse(unit)) sps_map[set.GetId()] = set;
    if (H264HdrPictParSet set; set.Parse(unit)) pps_map[set.GetId()] = set;
    H264HdrSlice slice;
    if (!slice.ParseWithParameterSets(unit, sps_map, pps_map)) return;
    // The parse above succeeded with these maps, so both lookups find existing entries and do not
    // insert empty sets.
    const H264HdrPictParSet& pps = pps_map[slice.pic_parameter_set_id];
    state.PutSlice(slice, sps_map[pps.seq_parameter_set_id]);
    // Several slices can belong to one picture, so only the one that begins it adds a count.
    if (state.IsNewPicture()) order_counts.push_back(state.GetPicOrderCnt());
    slices.push_back(slice);
  }
  void PutAll(ByteView data) {
    for (const ByteView unit : SplitNalUnits(data)) Put(unit);
  }

  SpsMap sps_map;
  PpsMap pps_map;
  H264StateSlices state;
  std::vector<H264HdrSlice> slices;
  std::vector<int32_t> order_counts;
};

TEST(H264EncodedStream, HasTheFormatThatTheEncoderWasGiven) {
  const struct {
    const char* options;
    uint8_t profile_idc;
    uint32_t chroma_format_idc;
    SPL::SampleAspect aspect;
    bool interlaced;
    uint64_t bit_rate;
  } cases[] = {
      {"-profile:v baseline", 66, 1, {1, 1}},
      {"-profile:v main -vf setsar=16/11 -flags +ildct", 77, 1, {16, 11}, true},
      {"-vf setsar=64/45 -x264-params cqm=jvt:nal-hrd=vbr -maxrate 512k -bufsize 512k",
       100,
       1,
       {64, 45},
       false,
       512'000},
      {"-pix_fmt gray", 100, 0, {1, 1}},
      {"-pix_fmt yuv422p10le", 122, 2, {1, 1}},
      {"-pix_fmt yuv444p", 244, 3, {1, 1}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.options);
    Decoder decoder;
    // 170x100 is not a multiple of 16 in either direction, so the display size is right only if
    // the cropping is applied.
    decoder.PutAll(
        LoadFile(Encode("a.h264", TestVideo("170x100", "30000/1001", 0.1), test.options)));
    const H264HdrSeqParSet& sps = decoder.sps_map.at(0);
    EXPECT_EQ(sps.profile_idc, test.profile_idc);
    EXPECT_EQ(sps.chroma_format_idc, test.chroma_format_idc);
    EXPECT_EQ(sps.GetDisplayRectangle(), (SPL::Rectangle{0, 0, 170, 100}));
    EXPECT_EQ(sps.vui.GetSampleAspect(), test.aspect);
    EXPECT_EQ(sps.frame_mbs_only_flag, !test.interlaced);
    EXPECT_EQ(sps.GetFrameDuration100ns(), 333666u);
    EXPECT_EQ(sps.GetBitRate(), test.bit_rate);
    // 0.1 seconds at 30000/1001 frames per second make three pictures.
    EXPECT_EQ(decoder.order_counts.size(), 3u);
  }
}

TEST(H264EncodedStream, FallsIntoItsPicturesInDisplayOrder) {
  // Gray video has no chroma weights in its slice headers, so the two formats take different paths
  // through the weight tables.
  for (const std::string format : {"yuv420p", "gray"}) {
    const std::string movie =
        Encode("b.mp4", TestVideo("160x96", "25", 3),
               "-vf fade=in:0:50 -pix_fmt " + format +
                   " -x264-params slices=3:bframes=3:b-adapt=0:scenecut=0:deblock=2,-1");
    Decoder decoder;
    // The stream is copied, not encoded again, so picture i here is packet i of the movie.
    decoder.PutAll(LoadFile(MakeMedia("b.h264", "-i " + movie + " -c copy")));
    const std::vector<Packet> packets = ProbePackets(movie, "v:0");
    ASSERT_EQ(decoder.order_counts.size(), 75u);
    ASSERT_EQ(packets.size(), 75u);
    EXPECT_EQ(decoder.slices.size(), 3 * 75u);
    // B pictures are decoded after a picture that is shown later. Sorted counts would mean that
    // the stream has none and the comparison below shows little.
    EXPECT_FALSE(std::ranges::is_sorted(decoder.order_counts));
    for (size_t i = 0; i < packets.size(); ++i) {
      // The order count rises by 2 per frame: a packet shown four durations after the first must
      // have the count 8.
      EXPECT_EQ(decoder.order_counts[i],
                2 * (packets[i].pts - packets[0].pts) / packets[0].duration);
    }
    // The last element of a header comes out right only if all before it were read rightly.
    for (const H264HdrSlice& slice : decoder.slices) {
      // The value 1 switches the filter off, and such a header carries no offsets to compare.
      if (slice.disable_deblocking_filter_idc == 1) continue;
      EXPECT_EQ(slice.slice_beta_offset_div2, -1);
    }
  }
}

TEST(H264EncodedStream, IsSafeToReadWhenDamaged) {
  const Bytes stream = LoadFile(Encode("c.h264", TestVideo("32x32", "25", 0.2),
                                       "-flags +ildct -x264-params nal-hrd=vbr -maxrate 512k "
                                       "-bufsize 512k -bsf:v filter_units=remove_types=6"));
  Bytes heads;
  for (const ByteView unit : SplitNalUnits(stream)) {
    // The first 48 bytes hold the start code and the headers, so the damage falls on what the
    // parsers read and not on picture data.
    heads = Join(heads, unit.first(std::min<size_t>(unit.size(), 48)));
  }
  ForEachDamagedCopy(heads, [](const Bytes& data) {
    Decoder decoder;
    decoder.PutAll(data);
    for (const auto& [id, sps] : decoder.sps_map) {
      // A set that parses in spite of its damage must still crop to a picture that is not empty.
      EXPECT_GT(sps.GetDisplayRectangle().GetWidth(), 0u);
      // The result is not compared, because damaged timing can give many values. The call only has
      // to return, even for a time scale of zero.
      sps.GetFrameDuration100ns();
    }
  });
}

}  // namespace
}  // namespace SPL_H264
