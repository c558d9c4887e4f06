#include "demux/fragment_indexer.h"

#include "spl/saturate.h"

namespace {

// Sample flags (ISO/IEC 14496-12, 8.8.3.1).
constexpr uint32_t kDependsOnOthers = 0x0100'0000;
constexpr uint32_t kIsNonSyncSample = 0x0001'0000;

bool HasOwnFlags(const CTrackFragmentRunAtom& run, uint32_t sample) {
  return run.HasSampleFlags() ||
         (sample == 0 && run.HasFlag(CTrackFragmentRunAtom::kFirstSampleFlagsPresent));
}

// Flags of 0 mark a sync sample. Yet muxers that leave the flags of the "trex" at 0 begin each run
// of video with a key frame, so only flags that the fragment states are taken as they stand.
bool IsKeyFrame(uint32_t flags, bool is_stated, bool begins_video_run) {
  if (flags == 0 && !is_stated) return begins_video_run;
  return (flags & (kDependsOnOthers | kIsNonSyncSample)) == 0;
}

std::optional<uint64_t> GetDataSize(const CTrackFragmentRunAtom& run,
                                    const FragmentSampleDefaults& defaults) {
  if (run.HasSampleSizes()) return run.GetDataSize();
  if (defaults.size) return uint64_t{*defaults.size} * run.GetSampleCount();
  return std::nullopt;
}

}  // namespace

FragmentIndexer::FragmentIndexer(const CMovieFragmentAtom& fragment,
                                 std::optional<uint64_t> data_start)
    : fragment_(fragment),
      cursor_(data_start.value_or(fragment.GetOffset() + fragment.GetSize() +
                                  CMP4BaseAtom::kShortHeaderLength)) {}

FragmentIndexer FragmentIndexer::ForLastFragment(const CMovieFragmentAtom& fragment,
                                                 uint64_t data_end) {
  FragmentIndexer indexer(fragment, std::nullopt);
  indexer.data_end_ = data_end;
  indexer.is_cursor_placed_ = false;
  return indexer;
}

Status FragmentIndexer::Index(const CTrackFragmentAtom& track_fragment,
                              const FragmentSampleDefaults& defaults, Target target) {
  const CTrackFragmentHeaderAtom& header = *track_fragment.GetTrackFragmentHeader();
  std::optional<uint64_t> base;
  for (const CTrackFragmentRunAtom* run : track_fragment.GetTrackRuns()) {
    if (run->GetSampleCount() == 0) continue;
    if (!base) {
      base = ChooseBase(header, *run);
      if (defaults.base_data_offset) {
        cursor_ = *defaults.base_data_offset;
        is_cursor_placed_ = true;
      }
    }
    if (run->HasDataOffset()) {
      cursor_ = *base + static_cast<uint64_t>(run->GetDataOffset());
      is_cursor_placed_ = true;
    }
    has_located_data_ = true;
    if (!IsPlaced(*run, defaults)) {
      is_cursor_placed_ = false;  // The runs that follow this one are not in the file either.
      continue;
    }
    RETURN_IF_FAILED(target.index
                         ? IndexTrackRun(*run, defaults, header.HasDefaultSampleFlags(), target)
                         : PassOver(*run, defaults));
  }
  return Status::kOk;
}

uint64_t FragmentIndexer::ChooseBase(const CTrackFragmentHeaderAtom& header,
                                     const CTrackFragmentRunAtom& first_run) const {
  if (header.HasBaseDataOffset()) return header.GetBaseDataOffset();
  if (header.HasFlag(CTrackFragmentHeaderAtom::kDefaultBaseIsMoof) || !has_located_data_) {
    return fragment_.GetOffset();
  }
  // The standard counts from the end of the data before, but many muxers count from the "moof" all
  // the same. Only an offset that would land inside the "moof" tells them apart.
  const int32_t offset = first_run.GetDataOffset();
  const bool lands_inside = offset >= 0 && static_cast<uint64_t>(offset) < fragment_.GetSize();
  return lands_inside ? cursor_ : fragment_.GetOffset();
}

bool FragmentIndexer::IsPlaced(const CTrackFragmentRunAtom& run,
                               const FragmentSampleDefaults& defaults) const {
  if (!data_end_) return true;
  const std::optional<uint64_t> size = GetDataSize(run, defaults);
  return is_cursor_placed_ && size && cursor_ <= *data_end_ && *size <= *data_end_ - cursor_;
}

Status FragmentIndexer::IndexTrackRun(const CTrackFragmentRunAtom& run,
                                      const FragmentSampleDefaults& defaults, bool are_flags_stated,
                                      Target target) {
  // What the first sample has, all have: either a value of its own, or the same default.
  const std::optional<uint32_t> first_duration = defaults.ChooseDuration(run, run.GetEntry(0));
  const std::optional<uint32_t> first_size = defaults.ChooseSize(run, run.GetEntry(0));
  if (!first_duration || !first_size || !defaults.description_index) return Status::kMalformed;
  const uint32_t default_flags = defaults.flags.value_or(0);

  target.index->UseDescription(static_cast<uint16_t>(*defaults.description_index));
  for (uint32_t sample = 0; sample < run.GetSampleCount(); ++sample) {
    const TrackRunEntry entry = run.GetEntry(sample);
    const uint32_t duration = run.HasSampleDurations() ? entry.sample_duration : *first_duration;
    const uint32_t size = run.HasSampleSizes() ? entry.sample_size : *first_size;
    const bool has_own_flags = HasOwnFlags(run, sample);
    const uint32_t flags = has_own_flags ? entry.sample_flags : default_flags;
    target.index->Append(
        cursor_, size, duration, entry.sample_composition_time_offset,
        IsKeyFrame(flags, has_own_flags || are_flags_stated, target.is_video && sample == 0));
    cursor_ = SaturatingAdd<uint64_t>(cursor_, size);
  }
  return Status::kOk;
}

Status FragmentIndexer::PassOver(const CTrackFragmentRunAtom& run,
                                 const FragmentSampleDefaults& defaults) {
  const std::optional<uint64_t> size = GetDataSize(run, defaults);
  if (!size) return Status::kMalformed;
  cursor_ = SaturatingAdd(cursor_, *size);
  return Status::kOk;
}
