/*
 * Keeps the sub-samples of each sample in a map and converts them from and to the box, which
 * stores sample numbers as differences. Reading and writing share SubSampleFields, so the layout
 * of an entry is described once. The version of the box decides the width of all sizes.
 */
#include "boxes/sub_sample_information.h"

#include <limits>
#include <utility>

namespace {

constexpr uint8_t kWideSizesVersion = 1;
// A 32-bit sample difference and a 16-bit count of sub-samples: the least that an entry takes up.
constexpr uint64_t kEntryHeaderLength = 6;
// One byte each for the priority and the discardable flag, and four for the codec parameters.
constexpr uint64_t kLengthBehindSize = 6;

}  // namespace

std::span<const SubSampleEntry> CSubSampleInformationAtom::GetSubSamples(uint64_t sample) const {
  const auto found = samples_.find(sample);
  if (found == samples_.end()) return {};
  return found->second;
}

void CSubSampleInformationAtom::SetSubSamples(uint64_t sample, std::span<const uint32_t> sizes) {
  std::vector<SubSampleEntry>& sub_samples = samples_[sample];
  for (const uint32_t size : sizes) {
    // A single size above 65535 widens the sizes of the whole box, and nothing here narrows them
    // again.
    if (size > std::numeric_limits<uint16_t>::max()) SetVersion(kWideSizesVersion);
    sub_samples.push_back({.subsample_size = size});
  }
}

void CSubSampleInformationAtom::ReadFields(BoxReader& in) {
  samples_.clear();
  const auto entry_count = in.Get<uint32_t>();
  if (!in.Holds(entry_count, kEntryHeaderLength)) return;

  BoxIo io(in);
  std::vector<SubSampleEntry> listed;
  uint64_t sample = 0;
  for (uint32_t i = 0; i < entry_count && in.IsOk(); ++i) {
    // Differences of 3 and 2 mean samples 3 and 5. A difference of 0 names the same sample again,
    // and its pieces are appended.
    sample += in.Get<uint32_t>();
    SubSampleFields(io, listed);
    std::vector<SubSampleEntry>& sub_samples = samples_[sample];
    sub_samples.insert(sub_samples.end(), listed.begin(), listed.end());
  }
}

void CSubSampleInformationAtom::WriteFields(BoxWriter& out) {
  out(static_cast<uint32_t>(samples_.size()));
  BoxIo io(out);
  std::vector<SubSampleEntry> none;
  uint64_t previous = 0;
  for (auto& [sample, sub_samples] : samples_) {
    // The map is ordered by sample, so no difference is negative.
    out(static_cast<uint32_t>(sample - std::exchange(previous, sample)));
    // A sample of one piece has no structure to tell.
    SubSampleFields(io, sub_samples.size() == 1 ? none : sub_samples);
  }
}

void CSubSampleInformationAtom::SubSampleFields(BoxIo& io,
                                                std::vector<SubSampleEntry>& sub_samples) const {
  const size_t size_width = GetVersion() == kWideSizesVersion ? 4 : 2;
  io.CountedList<uint16_t>(sub_samples, size_width + kLengthBehindSize, [&](SubSampleEntry& entry) {
    io.Unsigned(entry.subsample_size, size_width);
    io(entry.subsample_priority, entry.discardable, entry.codec_specific_parameters);
  });
}
