/*
 * Builds minf boxes from a media header and a sample table and checks whether the table keeps its
 * sample entry and counts as supported. The header may come before or after the table, so the
 * decision has to work in both orders. Reading succeeds in each case, even for unsupported media;
 * the verdict is found in the table and not in the status.
 */
#include "boxes/media.h"

#include "support/box_testing.h"

namespace {

Bytes SoundHeader() { return Box("smhd", FullHeader(0), Zeros(4)); }

// The sizes and the single chunk always cover 90 samples, while timed_samples sets the number of
// durations. Passing 100 therefore makes the tables disagree by 10. The rate is 16.16 fixed point,
// hence the shift.
Bytes SoundTable(std::string_view format, uint32_t timed_samples, bool has_chunk_offsets = true) {
  const Bytes entry =
      Box(format, Zeros(6), U16(1), Zeros(8), U16(2), U16(16), U32s(0, 48000u << 16));
  return Box("stbl", Box("stsd", FullHeader(0), U32(1), entry),
             Box("stts", FullHeader(0), U32s(1, timed_samples, 1)),
             Box("stsc", FullHeader(0), U32s(1, 1, 90, 1)), Box("stsz", FullHeader(0), U32s(4, 90)),
             has_chunk_offsets ? Box("stco", FullHeader(0), U32s(1, 1000)) : Bytes());
}

Bytes TimecodeTable() {
  // The entry counts 25 ticks a second, one per frame. The other tables have no entries, so a
  // table without samples can still be supported.
  const Bytes entry = Box("tmcd", Zeros(6), U16(1), U32s(0, 0, 25, 1), U8(25), Zeros(3));
  return Box("stbl", Box("stsd", FullHeader(0), U32(1), entry), Box("stts", FullHeader(0), U32(0)),
             Box("stsc", FullHeader(0), U32(0)), Box("stsz", FullHeader(0), U32s(0, 0)),
             Box("stco", FullHeader(0), U32(0)));
}

// Disagreeing counts rule out mp4a but not PCM, and the entry stays readable in both cases. A null
// header or missing chunk offsets lose the entry as well. An empty gmhd is refused ahead of the
// timecode table but accepted behind it.
TEST(MediaInformation, DecidesWhetherItsMediaIsSupported) {
  const Bytes sound = SoundTable("mp4a", 90);
  const struct {
    const char* name;
    Bytes children;
    bool has_entry, is_supported;
  } cases[] = {
      {"header first", Join(SoundHeader(), sound), true, true},
      {"header last", Join(sound, SoundHeader()), true, true},
      {"a second table", Join(SoundHeader(), TimecodeTable(), sound), true, true},
      {"a second header", Join(SoundHeader(), sound, Box("nmhd", U32(0))), true, true},
      {"null header first", Join(Box("nmhd", U32(0)), sound), false, false},
      {"null header last", Join(sound, Box("nmhd", U32(0))), false, false},
      {"timecode", Join(Box("gmhd", Box("tmcd")), TimecodeTable()), true, true},
      {"generic header first", Join(Box("gmhd"), TimecodeTable()), false, false},
      {"generic header last", Join(TimecodeTable(), Box("gmhd")), true, true},
      {"more durations than sizes", Join(SoundHeader(), SoundTable("mp4a", 100)), true, false},
      {"the same in PCM", Join(SoundHeader(), SoundTable("twos", 100)), true, true},
      {"no chunk offsets", Join(SoundHeader(), SoundTable("mp4a", 90, false)), false, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    CMP4MediaInformationAtom information;
    // The dinf at the end shows that reading goes on to the last child whatever was decided about
    // the table.
    ASSERT_EQ(ReadBox(information, Box("minf", test.children, Box("dinf"))), Status::kOk);
    const CMP4SampleTableAtom& table = *information.GetSampleTable();
    EXPECT_EQ(table.GetSampleDescription()->GetEntry(1) != nullptr, test.has_entry);
    EXPECT_EQ(table.IsSupported(), test.is_supported);
    EXPECT_NE(information.GetDataInformation(), nullptr);
  }
}

}  // namespace
