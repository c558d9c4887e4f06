/*
 * Builds the tree of a movie fragment from its child boxes and readies it for writing. Preparation
 * passes from the movie fragment to each track fragment and on to its runs, and moves a duration
 * or size that all runs share into the track header. It has to precede the sizing of the boxes,
 * since a default set in the header adds a field there. Data offsets are then given to the runs
 * one after another.
 */
#include "boxes/fragments/movie_fragment.h"

#include <algorithm>
#include <utility>

#include "boxes/fragments/auxiliary_information.h"
#include "boxes/fragments/sample_encryption.h"
#include "boxes/fragments/sample_groups.h"
#include "boxes/fragments/trick_play.h"
#include "boxes/sample_dependency.h"
#include "boxes/sub_sample_information.h"
#include "spl/saturate.h"

Status CTrackFragmentAtom::CreateChild(FourCC type) {
  switch (type) {
    case "tfhd"_4cc:
      return MakeChild(header_);
    case "tfdt"_4cc:
      return MakeChild(decode_time_);
    case "trun"_4cc:
      return MakeChild(runs_);
    case "sdtp"_4cc:
      return MakeChild(sample_dependency_);
    case "subs"_4cc:
      return MakeChild(sub_sample_information_);
    case "senc"_4cc:
      return MakeChild<CSampleEncryptionAtom>();
    case "saiz"_4cc:
      return MakeChild<CSampleAuxInfoSizesAtom>();
    case "saio"_4cc:
      return MakeChild<CSampleAuxiliaryInformationOffsetsAtom>();
    // These three stay among the children even if they cannot be read.
    case "trik"_4cc:
      return FillChild(AddChild(std::make_unique<CTrickPlayBox>()));
    case "sbgp"_4cc:
      return FillChild(AddChild(std::make_unique<SampleToGroup>()));
    case "sgpd"_4cc:
      return FillChild(AddChild(std::make_unique<SampleGroupDescription>()));
    default:
      return Status::kNotSupported;
  }
}

uint64_t CTrackFragmentAtom::GetSampleCount() const {
  // Summed in 64 bits, so that many runs with large 32-bit counts do not wrap.
  uint64_t count = 0;
  for (const CTrackFragmentRunAtom* run : runs_) count += run->GetSampleCount();
  return count;
}

void CTrackFragmentAtom::PrepareForWrite() {
  using Run = CTrackFragmentRunAtom;
  // Each run is prepared before any is asked for its common values.
  for (Run* run : runs_) run->PrepareForWrite();
  const uint32_t duration = ShareOrUnfold(Run::kSampleDurationPresent, &Run::GetCommonDuration);
  // A result of 0 means that nothing is shared, and the header is left alone.
  if (duration != 0) header_->SetDefaultSampleDuration(duration);
  const uint32_t size = ShareOrUnfold(Run::kSampleSizePresent, &Run::GetCommonSize);
  if (size != 0) header_->SetDefaultSampleSize(size);
}

// The value of `field` that can become the header's default. Without one, the result is 0 and the
// runs keep their own values.
uint32_t CTrackFragmentAtom::ShareOrUnfold(uint32_t field, CommonValue common_value) {
  // The first run proposes the value and the others must agree: 1001 and 1001 give 1001, while
  // 1001 and 1000 unfold the field in both runs. Without a header or runs there is no place or
  // source for a default, and 0 stands for that.
  const uint32_t shared = header_ && !runs_.empty() ? (runs_.front()->*common_value)() : 0;
  const auto agrees = [&](const auto* run) { return (run->*common_value)() == shared; };
  if (shared != 0 && std::ranges::all_of(runs_, agrees)) return shared;
  for (CTrackFragmentRunAtom* run : runs_) run->Unfold(field);
  return 0;
}

Status CTrackFragmentAtom::SetDataOffsets(uint64_t base) {
  for (CTrackFragmentRunAtom* run : runs_) {
    // The offset field of a run is a signed 32-bit number. Runs before the failing one have their
    // new offsets by then.
    if (!std::in_range<int32_t>(base)) return Status::kInvalidArgument;
    run->SetDataOffset(static_cast<int32_t>(base));
    // The data of the runs lie end to end: a base of 1000 and sizes of 300 and 200 give offsets
    // 1000 and 1300. A sum that wrapped could come out small and pass the range check.
    base = SaturatingAdd(base, run->GetDataSize());
  }
  return Status::kOk;
}

Status CMovieFragmentAtom::CreateChild(FourCC type) {
  switch (type) {
    case "mfhd"_4cc:
      return MakeChild(header_);
    case "traf"_4cc:
      return MakeChild(track_fragments_);
    default:
      return Status::kNotSupported;
  }
}

uint64_t CMovieFragmentAtom::GetTrackFragmentSampleCount() const {
  uint64_t count = 0;
  for (const CTrackFragmentAtom* fragment : track_fragments_) count += fragment->GetSampleCount();
  return count;
}

void CMovieFragmentAtom::PrepareForWrite() {
  for (CTrackFragmentAtom* fragment : track_fragments_) fragment->PrepareForWrite();
}
