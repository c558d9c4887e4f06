/*
 * Builds and parses the H.264 decoder configuration record. BuildFromStream takes parameter sets
 * from stream data, and ParseRecord takes them from an existing record; both pass them in
 * start-code form to AnalyseSequenceParameterSet, which sets profile, level, rate and picture
 * format. When building, that analysis has to come before BuildRecord, which writes the members it
 * has set. When parsing, its failure is tolerated and the values from the record stay.
 */
#include "boxes/entries/avc_configuration.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "boxes/time_scale.h"
#include "spl/h264/picture_parameter_set.h"
#include "spl/h264/scanner.h"
#include "spl/h264/sequence_parameter_set.h"
#include "spl/time_units.h"

namespace {

using SPL_H264::H264HdrPictParSet;
using SPL_H264::H264HdrSeqParSet;

constexpr uint8_t kConfigurationVersion = 1;
constexpr uint8_t kHighProfile = 100;
constexpr uint8_t kFirstThreeConstraintFlags = 0xE0;

// Fields of less than a byte, above which the reserved bits are set.
constexpr uint8_t kLengthSizeMask = 0x03;
constexpr uint8_t kSequenceSetCountMask = 0x1F;
constexpr uint8_t kChromaFormatMask = 0x03;
constexpr uint8_t kBitDepthMask = 0x07;

// Sets the bits outside `mask` but does not clip `value`, which therefore has to fit the mask. One
// sequence set under 0x1F gives 0xE1.
constexpr uint8_t WithReservedBits(size_t value, uint8_t mask) {
  return static_cast<uint8_t>(value) | static_cast<uint8_t>(~mask);
}

std::optional<H264HdrSeqParSet> FindSequenceParameterSet(ByteView data) {
  // Some encoders cut the VUI short. Such a set is still of use, so it may run on into what follows
  // it, though not so far that the search could take quadratic time.
  constexpr size_t kLongestOverrun = 64;
  H264HdrSeqParSet sps;
  for (const ByteView piece : SPL_H264::SplitNalUnits(data)) {
    // Each piece is a view into `data`, so the difference of the pointers is its offset there.
    const ByteView rest = data.subspan(piece.data() - data.data());
    if (sps.Parse(rest.first(std::min(rest.size(), piece.size() + kLongestOverrun)))) return sps;
  }
  return std::nullopt;
}

// Works out the rate from the VUI timing, in which a frame lasts two ticks. A time_scale of 50
// with one unit in a tick gives a frame of 400,000 units of 100 ns, or 25,000 frames per 1000 s.
// Without timing, 224 or 480 coded lines count as 30 frames a second and other heights as 25. A
// duration of zero or beyond the int32_t range gives a rate of 0.
uint32_t DeriveRate(const H264HdrSeqParSet& sps, const MP4AtomSettings& settings) {
  constexpr uint32_t kTicksPerFrame = 2;
  constexpr uint64_t kSecond = SPL::k100nsPerSecond;
  const bool has_timing = sps.vui.HasTiming();
  const uint32_t time_scale = has_timing ? sps.vui.time_scale : 0;
  const uint32_t tick = has_timing ? sps.vui.num_units_in_tick : 0;

  const bool is_525_line = sps.GetCodedHeight() == 224 || sps.GetCodedHeight() == 480;
  const uint64_t frame_duration_100ns =
      has_timing ? kSecond * kTicksPerFrame * tick / time_scale : kSecond / (is_525_line ? 30 : 25);
  if (frame_duration_100ns == 0 || frame_duration_100ns > std::numeric_limits<int32_t>::max()) {
    return 0;
  }
  const double frames_per_1000_s =
      double{kSecond} / static_cast<double>(frame_duration_100ns) * 1000;
  const uint32_t rate =
      ChooseTimeScale(settings, time_scale, kTicksPerFrame * tick, 2, frames_per_1000_s);
  return settings.keep_avc_rate ? rate : rate / 2;
}

// The last unit of each key in start-code `data` that parses as a Set, in the order of the keys.
template <class Set, class GetKey>
NalUnitList CollectParameterSets(ByteView data, GetKey get_key) {
  std::map<std::invoke_result_t<GetKey, const Set&>, ByteView> by_key;
  Set set;
  for (const ByteView piece : SPL_H264::SplitNalUnits(data)) {
    // A later unit with the same key replaces the earlier one, so a set that the stream repeats is
    // listed once.
    if (set.Parse(piece)) by_key[get_key(set)] = SPL_H264::WithoutStartCode(piece);
  }
  NalUnitList units;
  for (const auto& [key, unit] : by_key) units.push_back(unit);
  return units;
}

// Takes one unit from the front of data in compact form.
std::optional<ByteView> TakeCompactUnit(ByteView& data) {
  constexpr size_t kPrefixSize = 2;
  // The first test keeps the subtraction in the second from wrapping round. On success `data`
  // moves past the unit, so the next call takes the one behind it.
  if (data.size() < kPrefixSize || data.size() - kPrefixSize < data[1]) return std::nullopt;
  const ByteView unit = data.subspan(kPrefixSize, data[1]);
  data = data.subspan(kPrefixSize + unit.size());
  return unit;
}

}  // namespace

Status CH264SpecificBoxAtom::ParseRecord(BoxReader& record) {
  NalUnitList units;
  record.Skip(sizeof kConfigurationVersion);
  // These three last only until a sequence parameter set parses; the analysis below then
  // overwrites them with the set's own values.
  record(configuration_.profile, profile_compatibility_, configuration_.level);
  configuration_.length_size_minus_one = record.Get<uint8_t>() & kLengthSizeMask;
  ReadRecordUnits(record, record.Get<uint8_t>() & kSequenceSetCountMask, units);
  ReadRecordUnits(record, record.Get<uint8_t>(), units);
  if (!record.IsOk()) return Status::kMalformed;

  // Built whatever the settings say, because the analysis reads start-code form only.
  Bytes start_code_form;
  AppendWithStartCodes(start_code_form, units);
  if (GetSettings().start_code_form) {
    decoder_specific_info_ = start_code_form;
  } else {
    AppendWithLengths(decoder_specific_info_, units, configuration_.length_size_minus_one + 1);
  }
  // A record is of use without a set that parses: that of an "avc3" entry may have none at all.
  static_cast<void>(AnalyseSequenceParameterSet(start_code_form));
  return Status::kOk;
}

Status CH264SpecificBoxAtom::AnalyseSequenceParameterSet(ByteView data) {
  const auto sps = FindSequenceParameterSet(data);
  // Leaves before any member is changed, so a failed analysis keeps the values that a record gave.
  if (!sps) return Status::kInvalidArgument;
  configuration_.profile = sps->profile_idc;
  configuration_.level = sps->level_idc;
  configuration_.rate = DeriveRate(*sps, GetSettings());
  SetPicture(sps->GetDisplayRectangle(), sps->vui);
  profile_compatibility_ = sps->GetProfileCompatibility();
  chroma_format_idc_ = static_cast<uint8_t>(sps->chroma_format_idc);
  bit_depth_luma_minus8_ = static_cast<uint8_t>(sps->bit_depth_luma_minus8);
  bit_depth_chroma_minus8_ = static_cast<uint8_t>(sps->bit_depth_chroma_minus8);
  return Status::kOk;
}

Status CH264SpecificBoxAtom::BuildFromStream(FourCC codec, ByteView data) {
  if (data.empty()) return Status::kMissing;
  if (codec == "avc "_4cc) return BuildFromCompactForm(data);
  RETURN_IF_FAILED(AnalyseSequenceParameterSet(data));
  // Other codecs get a record without parameter sets, though its profile and level still come from
  // the set just analysed.
  if (codec != "h264"_4cc) return BuildRecord({}, {});

  const auto sequence_key = [](const H264HdrSeqParSet& sps) { return sps.GetId(); };
  const auto picture_key = [](const H264HdrPictParSet& pps) {
    // Picture sets with the same id that refer to different sequence sets have different keys, so
    // both are kept.
    return std::pair(pps.seq_parameter_set_id, pps.GetId());
  };
  const NalUnitList sequence_sets = CollectParameterSets<H264HdrSeqParSet>(data, sequence_key);
  // Can happen although the analysis succeeded: that lets a set run on into the bytes behind it,
  // while the collection parses each unit strictly within its own bounds.
  if (sequence_sets.empty()) return Status::kInvalidArgument;
  return BuildRecord(sequence_sets, CollectParameterSets<H264HdrPictParSet>(data, picture_key));
}

Status CH264SpecificBoxAtom::BuildFromCompactForm(ByteView data) {
  const auto sps = TakeCompactUnit(data);
  const auto pps = TakeCompactUnit(data);
  if (!sps || !pps) return Status::kMalformed;
  Bytes start_code_form;
  AppendWithStartCodes(start_code_form, std::array{*sps, *pps});
  RETURN_IF_FAILED(AnalyseSequenceParameterSet(start_code_form));
  return BuildRecord({*sps}, {*pps});
}

Status CH264SpecificBoxAtom::BuildRecord(const NalUnitList& sequence_sets,
                                         const NalUnitList& picture_sets) {
  // The counts have to fit their fields in the record: five bits allow 31 sequence sets, and a
  // byte allows 255 picture sets.
  if (sequence_sets.size() > kSequenceSetCountMask ||
      picture_sets.size() > std::numeric_limits<uint8_t>::max() ||
      !std::ranges::all_of(sequence_sets, FitsIntoRecord) ||
      !std::ranges::all_of(picture_sets, FitsIntoRecord)) {
    return Status::kMalformed;
  }
  // Keeps the top three bits, so that 0x58 becomes 0x40.
  if (GetSettings().compact_profile) profile_compatibility_ &= kFirstThreeConstraintFlags;
  // Declares four-byte lengths for the units in the samples. The sets inside the record have
  // lengths of kRecordLengthSize instead.
  configuration_.length_size_minus_one = sizeof(uint32_t) - 1;

  Bytes record = {kConfigurationVersion,
                  configuration_.profile,
                  profile_compatibility_,
                  configuration_.level,
                  WithReservedBits(configuration_.length_size_minus_one, kLengthSizeMask),
                  WithReservedBits(sequence_sets.size(), kSequenceSetCountMask)};
  AppendWithLengths(record, sequence_sets, kRecordLengthSize);
  record.push_back(static_cast<uint8_t>(picture_sets.size()));
  AppendWithLengths(record, picture_sets, kRecordLengthSize);
  // For this profile the record goes on behind the picture sets. Chroma format 1 with 8-bit
  // samples adds 0xFD 0xF8 0xF8 0x00.
  if (configuration_.profile == kHighProfile) {
    record.push_back(WithReservedBits(chroma_format_idc_, kChromaFormatMask));
    record.push_back(WithReservedBits(bit_depth_luma_minus8_, kBitDepthMask));
    record.push_back(WithReservedBits(bit_depth_chroma_minus8_, kBitDepthMask));
    record.push_back(0);  // numOfSequenceParameterSetExt
  }
  SetBuiltRecord(std::move(record));
  return Status::kOk;
}
