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

// Muxers that leave the flags at 0 begin each run of video with a key frame.
bool IsKeyFrame(uint32_t flags, bool begins_video_run) {
  return flags != 0 ? (flags & (kDependsOnOthers | kIsNonSyncSample)) == 0 : begins_video_run;
}

}  // namespace

FragmentIndexer::FragmentIndexer(const CMovieFragmentAtom& fragment,
                                 std::optional<uint64_t> data_start)
    : fragment_(fragment),
      cursor_(data_start.value_or(fragment.GetOffset() + fragment.GetSize() +
                                  CMP4BaseAtom::kShortHeaderLength)) {}

Status FragmentIndexer::Index(const CTrackFragmentAtom& track_fragment,
                              const FragmentSampleDefaults& defaults, Target target) {
  std::optional<uint64_t> base;
  for (const CTrackFragmentRunAtom* run : track_fragment.GetTrackRuns()) {
    if (run->GetSampleCount() == 0) continue;
    if (!base) {
      base = ChooseBase(*track_fragment.GetTrackFragmentHeader(), *run);
      cursor_ = defaults.base_data_offset.value_or(cursor_);
    }
    if (run->HasDataOffset()) cursor_ = *base + static_cast<uint64_t>(run->GetDataOffset());
    has_located_data_ = true;
    RETURN_IF_FAILED(target.index ? IndexTrackRun(*run, defaults, target)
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

Status FragmentIndexer::IndexTrackRun(const CTrackFragmentRunAtom& run,
                                      const FragmentSampleDefaults& defaults, Target target) {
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
    const uint32_t flags = HasOwnFlags(run, sample) ? entry.sample_flags : default_flags;
    target.index->Append(cursor_, size, duration, entry.sample_composition_time_offset,
                         IsKeyFrame(flags, target.is_video && sample == 0));
    cursor_ = SaturatingAdd<uint64_t>(cursor_, size);
  }
  return Status::kOk;
}

Status FragmentIndexer::PassOver(const CTrackFragmentRunAtom& run,
                                 const FragmentSampleDefaults& defaults) {
  if (run.HasSampleSizes()) {
    cursor_ = SaturatingAdd(cursor_, run.GetDataSize());
  } else if (defaults.size) {
    cursor_ = SaturatingAdd(cursor_, uint64_t{*defaults.size} * run.GetSampleCount());
  } else {
    return Status::kMalformed;
  }
  return Status::kOk;
}
