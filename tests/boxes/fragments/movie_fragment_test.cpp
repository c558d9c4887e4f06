/*
 * Checks how a movie fragment gathers its track fragments and runs, and how a track fragment is
 * prepared for writing. Reading must keep the file's order, and children that cannot be
 * interpreted must survive unchanged. Before writing, PrepareForWrite moves values that all runs
 * share into the header, and SetDataOffsets then gives each run its place in the media data.
 */
#include "boxes/fragments/movie_fragment.h"

#include "boxes/fragments/trick_play.h"
#include "support/box_testing.h"

namespace {

Bytes Header(uint32_t track_id) { return Box("tfhd", FullHeader(0), U32(track_id)); }
Bytes BareRun(uint32_t count) { return Box("trun", FullHeader(0), U32(count)); }

// Each call opens a new run at the end, so two calls give two "trun" boxes even for equal entries.
void AddRun(CTrackFragmentAtom& fragment, const std::vector<TrackRunEntry>& entries) {
  ASSERT_EQ(fragment.CreateChild("trun"_4cc), Status::kOk);
  for (const TrackRunEntry& entry : entries) fragment.GetTrackRuns().back()->AddEntry(entry);
}

TEST(MovieFragment, KeepsFragmentsAndRunsInFileOrder) {
  CMovieFragmentAtom moof;
  // Of two headers the later one counts, so the fragment belongs to track 1. Its runs hold 10 + 20
  // + 5 = 35 samples.
  const Bytes first = Box("traf", Header(9), Header(1), BareRun(10), BareRun(20), BareRun(5),
                          Box("sdtp", FullHeader(0), U8(0x20)), Box("subs", FullHeader(0), U32(0)));
  // 0xFFFFFFFF + 2 is 0x100000001, so the sum needs 64 bits. With the 35 samples of the first
  // fragment it comes to 0x100000024.
  const Bytes second = Box("traf", BareRun(0xFFFFFFFF), BareRun(2));
  ASSERT_EQ(ReadBox(moof, Box("moof", Box("mfhd", FullHeader(0), U32(4), Zeros(3)), first,
                              Box("free"), second)),
            Status::kOk);
  EXPECT_EQ(moof.GetMovieFragmentHeader()->GetSequenceNumber(), 4u);
  ASSERT_EQ(moof.GetTrackFragmentCount(), 2u);
  EXPECT_EQ(moof.GetTrackFragment(2), nullptr);

  const CTrackFragmentAtom& fragment = *moof.GetTrackFragment(0);
  EXPECT_EQ(fragment.GetTrackFragmentHeader()->GetTrackId(), 1u);
  EXPECT_EQ(fragment.GetSampleCount(), 35u);
  EXPECT_EQ(fragment.GetTrackRun(2)->GetSampleCount(), 5u);
  EXPECT_EQ(fragment.GetTrackRun(3), nullptr);
  EXPECT_TRUE(fragment.GetSampleDependency() && fragment.GetSubSampleInformation());

  EXPECT_EQ(moof.GetTrackFragment(1)->GetTrackFragmentHeader(), nullptr);
  EXPECT_EQ(moof.GetTrackFragment(1)->GetSampleCount(), 0x100000001u);
  EXPECT_EQ(moof.GetTrackFragmentSampleCount(), 0x100000024u);
}

TEST(TrackFragment, BoxesThatAreNotUnderstoodDoNotCostTheRuns) {
  const Bytes long_iv = Join(Bytes(16, 0xFF), U16(1), U16(5), U32(100));
  // IVs of a length that the fragment was not told, missing IVs, counts without records, unknown
  // versions and group entries without a usable length. Each box must be written back byte for
  // byte, and the run behind it must still be found. The last one is well-formed: its length of 37
  // is 4 bytes of fields, a 16-byte key ID, a length byte and a constant IV of 16 bytes.
  const Bytes cases[] = {
      Box("senc", FullHeader(0, 2), U32(1), long_iv),
      Box("senc", FullHeader(0, 2), U32(1), U16(1), U16(5), U32(100)),
      Box("senc", FullHeader(0), U32(0xFFFFFFFF)),
      // The track's parameters overridden in front of the count, and no record for clear samples.
      Box("senc", FullHeader(0, 3), U24(1), U8(16), Zeros(16), U32(1), long_iv),
      Box("senc", FullHeader(0, 1), U24(0), U8(0), Zeros(16), U32(3)),
      Box("senc", FullHeader(2, 2), U32(3)),
      Box("sgpd", FullHeader(0), Text("roll"), U32(1), U16(0xFFFF)),
      Box("sgpd", FullHeader(2), Text("roll"), U32s(2, 1, 1), U16(0xFFFF)),
      Box("sgpd", FullHeader(1), Text("seig"), U32s(37, 1), U32(0x00190100), Zeros(16), U8(16),
          Bytes(16, 7)),
  };
  for (const Bytes& child : cases) {
    CTrackFragmentAtom fragment;
    ExpectRoundTrip(fragment, Box("traf", Header(1), child, BareRun(3)));
    EXPECT_EQ(fragment.GetSampleCount(), 3u);
  }
}

TEST(TrackFragment, HoldsTrickPlayEntries) {
  CTrackFragmentAtom fragment;
  ASSERT_EQ(ReadBox(fragment, Box("traf", LargeBox("trik", FullHeader(0), Hex("85 01")))),
            Status::kOk);
  CTrickPlayBox& box = *fragment.FindChild<CTrickPlayBox>("trik"_4cc);
  // One byte holds one entry: the upper two bits are the picture type and the lower six the
  // dependency level. 0x85 is 10 000101 in binary, hence 2 and 5.
  EXPECT_EQ(box.GetEntryCount(), 2u);
  EXPECT_EQ(box.GetPicType(0), 2);
  EXPECT_EQ(box.GetDependencyLevel(0), 5);
  // The level is cut to six bits, so 0xC3 becomes 3 and cannot spill into the type: 0x40 + 3 =
  // 0x43.
  box.AddEntry(1, 0xC3);
  EXPECT_EQ(WriteBox(box), LargeBox("trik", FullHeader(0), Hex("85 01 43")));
}

TEST(TrackFragment, WhatDoesNotBecomeADefaultStaysInTheRuns) {
  // The byte columns start with version and flags, so a run of U32s(0x200, 1, 10) has flag 0x200,
  // one sample and its size of 10. In the header 0x8 announces a duration and 0x10 a size. A
  // shared duration of 0 is not taken as a default and stays in the runs under flag 0x100.
  const struct {
    const char* what;
    TrackRunEntry first, second;
    Bytes header, first_run, second_run;
  } cases[] = {
      {"all shared",
       {1001, 10},
       {1001, 10},
       Join(FullHeader(0, 0x18), U32s(0, 1001, 10)),
       U32s(0, 1),
       U32s(0, 1)},
      {"sizes differ",
       {1001, 10},
       {1001, 20},
       Join(FullHeader(0, 0x8), U32s(0, 1001)),
       U32s(0x200, 1, 10),
       U32s(0x200, 1, 20)},
      {"durations of 0",
       {0, 10},
       {0, 10, 0, 5},
       Join(FullHeader(0, 0x10), U32s(0, 10)),
       U32s(0x100, 1, 0),
       U32s(0x900, 1, 0, 5)},
  };
  for (const auto& [what, first, second, header, first_run, second_run] : cases) {
    CTrackFragmentAtom fragment;
    ASSERT_EQ(fragment.CreateChild("tfhd"_4cc), Status::kOk);
    AddRun(fragment, {first});
    AddRun(fragment, {second});
    fragment.PrepareForWrite();
    EXPECT_EQ(WriteBox(fragment),
              Box("traf", Box("tfhd", header), Box("trun", first_run), Box("trun", second_run)))
        << what;
  }
}

TEST(TrackFragment, FoldingKeepsADefaultThatARunRestsOn) {
  // The bare run has no fields of its own and takes 40 and 50 from the header. Folding 1001 and 10
  // into the header would change its three samples, so the added run must keep its values under
  // 0x300.
  const Bytes read = Join(Box("tfhd", FullHeader(0, 0x18), U32s(1, 40, 50)), BareRun(3));
  CTrackFragmentAtom fragment;
  ASSERT_EQ(ReadBox(fragment, Box("traf", read)), Status::kOk);
  AddRun(fragment, {{1001, 10}});
  fragment.PrepareForWrite();
  EXPECT_EQ(WriteBox(fragment), Box("traf", read, Box("trun", U32s(0x300, 1, 1001, 10))));
}

TEST(TrackFragment, LaysItsRunsOutOneAfterTheOther) {
  CTrackFragmentAtom fragment;
  AddRun(fragment, {{1, 10}, {1, 20}});
  AddRun(fragment, {{1, 5}});
  fragment.PrepareForWrite();
  // The first run takes 10 + 20 bytes, so the second starts at 130. Without a "tfhd" there is no
  // place for shared values, and both runs keep their durations and sizes.
  ASSERT_EQ(fragment.SetDataOffsets(100), Status::kOk);
  EXPECT_EQ(WriteBox(fragment), Box("traf", Box("trun", U32s(0x301, 2, 100, 1, 10, 1, 20)),
                                    Box("trun", U32s(0x301, 1, 130, 1, 5))));
  // The first offset still fits in 31 bits, but the second would be 0x7FFFFFF0 + 30 = 0x8000000E,
  // too large for a signed field.
  EXPECT_EQ(fragment.SetDataOffsets(0x7FFFFFF0), Status::kInvalidArgument);
}

}  // namespace
