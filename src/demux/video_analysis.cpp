/*
 * Fills in the record of a video track from the coded samples themselves: configuration bytes,
 * picture size, aspect ratio, interlacing, and whether each field of a picture is stored as a
 * sample of its own. The codec selects one analysis, and most of these receive the first sample
 * through a shared wrapper that has read it for them. Size and aspect are only offered, so what
 * the record already knows stays. Within an analysis the order counts: the configuration is set
 * before headers are read from the record, and the size is offered before a pixel aspect, which
 * needs it.
 */
#include "demux/sample_analysis.h"
#include "demux/start_codes.h"
#include "spl/dv/frame_info.h"
#include "spl/h263/picture_header.h"
#include "spl/h264/scanner.h"
#include "spl/h264/state_slices.h"
#include "spl/mpeg4/scanner.h"
#include "spl/mpeg4/video_object_plane.h"
#include "spl/mpeg_video/picture_headers.h"
#include "spl/mpeg_video/scanner.h"
#include "spl/mpeg_video/sequence_headers.h"

namespace {

using SPL_H264::H264HdrPictParSet;
using SPL_H264::H264HdrSeqParSet;
using SPL_MPEG4::MPEG4HdrVidObjLayer;
using SPL_MPEG4::MPEG4HdrVidObjPlane;

constexpr uint32_t kSamplesSearchedForSequenceHeader = 6;
constexpr size_t kH263HeaderSize = 7;
constexpr uint8_t kVisualObjectSequenceCode = 0xB0;
constexpr uint8_t kVideoObjectCode = 0x00;

// The bytes from the first place in `data` at which `is_start` holds; none if there is none.
template <class IsStart>
ByteView FindFrom(ByteView data, IsStart is_start) {
  while (!data.empty() && !is_start(data)) data = data.subspan(1);
  // The predicate has been tried on every tail down to a single byte, so it must itself reject
  // data that is too short for a start code.
  return data;
}

// The bytes of `data` before `rest`, which is a tail of it.
ByteView Before(ByteView data, ByteView rest) { return data.first(data.size() - rest.size()); }

// Whether `parse` holds at one of the start codes of `data`; it stops at the first.
template <class Scanner, class Parse>
bool FindHeader(ByteView data, Parse parse) {
  Scanner scanner;
  scanner.SetData(data);
  while (scanner.FindNext()) {
    // `parse` is tried on units of every type and has to refuse those it is not meant for. A
    // refusal only moves the search on to the next unit.
    if (parse(scanner.GetCurrent())) return true;
  }
  return false;
}

// Width and height are replaced together, so that a size is never mixed from two sources. A record
// with 0x480 that is offered 720x576 becomes 720x576, while one with 640x480 stays.
void OfferSize(StreamInfoRecord& record, uint32_t width, uint32_t height) {
  if (record.width != 0 && record.height != 0) return;
  record.width = width;
  record.height = height;
}

// The first known ratio wins, so the order in which callers offer theirs is their order of
// priority.
void OfferAspect(StreamInfoRecord& record, AspectRatio aspect) {
  if (!record.aspect.IsKnown()) record.aspect = aspect;
}

// The shape of the picture follows from its size and the shape of its pixels: 720x576 with pixels
// of 16:15 is shown as 4:3. The record must therefore have its size by now.
void OfferPixelAspect(StreamInfoRecord& record, std::optional<SPL::SampleAspect> pixel) {
  if (pixel) OfferAspect(record, ComputeDisplayAspectRatio(record.width, record.height, *pixel));
}

// The parameter sets of start-code data, by their IDs. A later one replaces an earlier.
template <class Set>
void ParseParameterSets(ByteView data, std::map<uint16_t, Set>& sets) {
  for (const ByteView unit : SPL_H264::SplitNalUnits(data)) {
    // Each unit gets a fresh `set`, so nothing of an earlier one carries over. Units of other
    // types fail to parse and are passed by.
    if (Set set; set.Parse(unit)) sets[static_cast<uint16_t>(set.GetId())] = set;
  }
}
constexpr auto ParseSequenceParameterSets = ParseParameterSets<H264HdrSeqParSet>;
constexpr auto ParsePictureParameterSets = ParseParameterSets<H264HdrPictParSet>;

struct ParameterSets {
  explicit ParameterSets(ByteView data) { Add(data); }
  void Add(ByteView data) {
    ParseSequenceParameterSets(data, sps);
    ParsePictureParameterSets(data, pps);
  }
  // The map is ordered, so the SPS with the lowest ID decides. A set `frame_mbs_only_flag` rules
  // out field pictures for the sequence, and without both kinds of set no slice could be parsed.
  bool AllowFields() const {
    return !sps.empty() && !pps.empty() && !sps.begin()->second.frame_mbs_only_flag;
  }

  SPL_H264::SpsMap sps;
  SPL_H264::PpsMap pps;
};

// Units that come before the first slice of an access unit (ITU-T H.264, 7.4.1.2.3).
bool BeginsAccessUnit(uint8_t type) {
  // In the standard's numbering this accepts types 6 to 9 and 14 to 18. The end of a sequence or
  // stream and filler data, 10 to 12, lie between and do not count.
  constexpr uint8_t kPrefixNalUnit = 14;
  return (type >= SPL_H264::kSei && type <= SPL_H264::kAccessUnitDelimiter) ||
         (type >= kPrefixNalUnit && type < SPL_H264::kAuxiliarySlice);
}

// Whether `sample` holds slices, and all of them belong to one field. A sample without slices, such
// as an SEI that a writer stores on its own, says nothing about fields.
bool DetectSingleFieldSamples(ByteView sample, ParameterSets sets) {
  if (!sets.AllowFields()) return false;
  SPL_H264::H264StateSlices state;
  bool has_slice = false;
  bool has_ended = false;
  for (const ByteView unit : SPL_H264::SplitNalUnits(sample)) {
    // A sample may bring its own parameter sets in front of the slices that refer to them, so each
    // unit is added before it is tried as a slice. `sets` was passed by value, which keeps these
    // additions from the caller.
    sets.Add(unit);
    if (SPL_H264::H264HdrSlice slice; slice.ParseWithParameterSets(unit, sets.sps, sets.pps)) {
      // A slice of a whole frame settles the matter, and so does a slice behind a unit that opened
      // another access unit.
      if (!slice.field_pic_flag || has_ended) return false;
      const H264HdrPictParSet& pps = sets.pps[static_cast<uint16_t>(slice.pic_parameter_set_id)];
      state.PutSlice(slice, sets.sps[static_cast<uint16_t>(pps.seq_parameter_set_id)]);
      // The first slice has no predecessor to differ from, hence the test of `has_slice`. A sample
      // with a top field and then a bottom field ends here, at the first slice of the second
      // field.
      if (has_slice && state.IsNewPicture()) return false;
      has_slice = true;
    } else if (SPL_H264::H264HdrNU header; has_slice && header.Parse(unit)) {
      // Counts only behind a slice: delimiter, slice, slice is still one field, but slice,
      // delimiter, slice is two pictures.
      has_ended |= BeginsAccessUnit(header.nal_unit_type);
    }
  }
  return has_slice;
}

void AnalyzeAvcParameterSets(StreamInfoRecord& record, const ParameterSets& sets) {
  if (sets.sps.empty()) return;
  const H264HdrSeqParSet& sps = sets.sps.begin()->second;
  OfferPixelAspect(record, sps.vui.GetSampleAspect());
  // This says that the sequence may hold fields or interlaced frames. It does not depend on how
  // the first pictures are really coded.
  record.is_interlaced = !sps.frame_mbs_only_flag;
}

// Only a stream that may be coded in fields has its first sample read.
Status AnalyzeAvc(const AnalysisContext& context) {
  // Field pairs take two samples, so a shorter track keeps its record unchanged.
  if (!context.HasSample(0) || !context.HasSample(1)) return Status::kOk;
  StreamInfoRecord& record = context.record;
  const ParameterSets sets(record.decoder_specific_info.Get(1));
  AnalyzeAvcParameterSets(record, sets);
  if (!sets.AllowFields()) return Status::kOk;

  AppBytes first = context.MakeBuffer();
  RETURN_IF_FAILED(context.ReadSample(0, first));
  // These samples carry a length in front of each NAL unit, while the field detection splits its
  // data at start codes.
  StartCodeConverter converter(record.nal_length_size);
  record.has_field_pairs =
      !first.empty() && DetectSingleFieldSamples(converter.ConvertNalUnitsToAnnexB(first), sets);
  return Status::kOk;
}

// From the first SPS of `sample` to the end of the first PPS behind it, if another unit follows.
ByteView FindParameterSets(ByteView sample) {
  const std::vector<ByteView> units = SPL_H264::SplitNalUnits(sample);
  const auto sps =
      std::ranges::find_if(units, [](ByteView u) { return H264HdrSeqParSet().Parse(u); });
  const auto pps =
      std::find_if(sps, units.end(), [](ByteView u) { return H264HdrPictParSet().Parse(u); });
  // Covers three cases at once. Without an SPS the second search starts and stops at the end, a
  // distance of 0, as it is without a PPS. A PPS that comes last gives 1. With SPS, PPS, slice the
  // distance is 2, and the start of the slice marks where the PPS stops.
  if (units.end() - pps < 2) return {};
  return {sps->data(), std::next(pps)->data()};
}

void AnalyzeAvcWithStartCodes(const AnalysisContext& context, ByteView first) {
  StreamInfoRecord& record = context.record;
  // Done even for a track of one sample, and ahead of the look at `decoder_specific_info` below.
  if (const ByteView sets = FindParameterSets(first); !sets.empty()) context.SetConfiguration(sets);
  if (!context.HasSample(1)) return;
  AnalyzeAvcParameterSets(record, ParameterSets(record.decoder_specific_info.Get(1)));
  // Works with the sets found in the sample itself, not with those of the record.
  record.has_field_pairs = DetectSingleFieldSamples(first, ParameterSets(first));
}

void AnalyzeMpeg4Headers(const AnalysisContext& context, ByteView sample) {
  const ByteView start = FindFrom(sample, [](ByteView bytes) {
    return SPL::HasStartCode(bytes, kVisualObjectSequenceCode) ||
           SPL::HasStartCode(bytes, kVideoObjectCode) || MPEG4HdrVidObjLayer::IsStartCode(bytes);
  });
  if (start.empty()) return;
  // Everything up to the first picture counts as headers. If no picture follows, the inner search
  // comes back empty and the headers run to the end of the sample.
  const ByteView headers = Before(start, FindFrom(start, MPEG4HdrVidObjPlane::IsStartCode));
  context.SetConfiguration(headers);

  MPEG4HdrVidObjLayer layer;
  if (!layer.Parse(headers)) return;
  OfferSize(context.record, layer.video_object_layer_width, layer.video_object_layer_height);
  // One code says that the pixel shape is written out in the header. The others stand for entries
  // of a table.
  OfferPixelAspect(context.record, layer.aspect_ratio_info == MPEG4HdrVidObjLayer::kExtendedPar
                                       ? SPL::SampleAspect{layer.par_width, layer.par_height}
                                       : SPL::LookUpSampleAspect(layer.aspect_ratio_info));
}

bool FindVideoObjectLayer(ByteView data, MPEG4HdrVidObjLayer& layer) {
  return FindHeader<SPL_MPEG4::MPEG4Parser>(data, [&](ByteView unit) { return layer.Parse(unit); });
}

bool FindVideoObjectPlane(ByteView data, const MPEG4HdrVidObjLayer& layer,
                          MPEG4HdrVidObjPlane& plane) {
  return FindHeader<SPL_MPEG4::MPEG4Parser>(
      data, [&](ByteView unit) { return plane.ParseWithLayer(unit, layer); });
}

// Empty if it cannot be read.
AppBytes ReadSecondSample(const AnalysisContext& context) {
  AppBytes second = context.MakeBuffer();
  // A failure costs no more than the field detection: an empty sample has no headers to find, so
  // the callers see no pair.
  static_cast<void>(context.ReadSample(1, second));
  return second;
}

void AnalyzeMpeg4(const AnalysisContext& context, ByteView first) {
  AnalyzeMpeg4Headers(context, first);
  MPEG4HdrVidObjLayer layer;
  MPEG4HdrVidObjPlane one;
  MPEG4HdrVidObjPlane other;
  // The conditions run from cheap to dear, so the second sample is read only for an interlaced
  // layer whose first picture was found. Two samples that disagree on which field comes first are
  // taken for the two fields of one frame.
  context.record.has_field_pairs =
      FindVideoObjectLayer(context.record.decoder_specific_info.Get(1), layer) &&
      layer.interlaced && FindVideoObjectPlane(first, layer, one) &&
      FindVideoObjectPlane(ReadSecondSample(context), layer, other) &&
      one.top_field_first != other.top_field_first;
}

// Whether `sample` holds a sequence header.
bool AnalyzeMpegVideoSample(const AnalysisContext& context, ByteView sample) {
  const ByteView start = FindFrom(sample, SPL_VES::VESSeqHdr::IsStartCode);
  if (start.empty()) return false;
  const auto next_unit = [](ByteView unit) {
    return FindFrom(unit.subspan(SPL::kStartCodeSize), SPL::HasStartCodePrefix);
  };
  ByteView rest = next_unit(start);
  // In MPEG-2 an extension follows the sequence header and belongs to the configuration. In MPEG-1
  // another unit follows, and the configuration stops in front of it.
  if (SPL::HasStartCode(rest, SPL_VES::kExtensionStartCode)) rest = next_unit(rest);
  context.SetConfiguration(Before(start, rest));

  if (SPL_VES::VESSeqHdr header; header.Parse(Before(start, rest))) {
    OfferSize(context.record, header.width, header.height);
    OfferAspect(context.record, {header.GetAspectDenominator(), header.GetAspectNumerator()});
  }
  // A header that was found but could not be parsed also ends the caller's search.
  return true;
}

bool FindPictureCodingExtension(ByteView data, SPL_VES::VESPictureCodingExt& extension) {
  return FindHeader<SPL_VES::VESParser>(data, [&](ByteView unit) { return extension.Parse(unit); });
}

SPL_VES::PictureStructure FindPictureStructure(ByteView sample) {
  SPL_VES::VESPictureCodingExt extension;
  // MPEG-1 pictures have no such extension and are always whole frames.
  return FindPictureCodingExtension(sample, extension) ? extension.picture_structure
                                                       : SPL_VES::PictureStructure::kFrame;
}

void AnalyzeMpegVideo(const AnalysisContext& context, ByteView first) {
  const AppBytes second = ReadSecondSample(context);
  bool found = AnalyzeMpegVideoSample(context, first) || AnalyzeMpegVideoSample(context, second);
  AppBytes later = context.MakeBuffer();
  // Positions 2 to 5 are tried, after the first two samples above. A failed read merely ends the
  // search.
  for (uint32_t position = 2; !found && position < kSamplesSearchedForSequenceHeader; ++position) {
    if (context.ReadSample(position, later) != Status::kOk) break;
    found = AnalyzeMpegVideoSample(context, later);
  }
  using enum SPL_VES::PictureStructure;
  const std::pair structures(FindPictureStructure(first), FindPictureStructure(second));
  // The two samples must hold opposite fields, in either order. Top and top is no pair.
  context.record.has_field_pairs = structures == std::pair(kTopField, kBottomField) ||
                                   structures == std::pair(kBottomField, kTopField);
}

void AnalyzeH263(const AnalysisContext& context, ByteView first) {
  const ByteView start = FindFrom(first, SPL_H263::H263HdrPicture::IsStartCode);
  if (start.empty()) return;
  // A sample with fewer bytes behind the start code gives what it has.
  const ByteView bytes = start.first(std::min(start.size(), kH263HeaderSize));
  context.SetConfiguration(bytes);
  if (SPL_H263::H263HdrPicture header; header.Parse(bytes)) {
    OfferSize(context.record, header.GetWidth(), header.GetHeight());
    // The usual picture formats of H.263 are meant for a 4:3 screen: 352x288 with pixels of 12:11
    // is one.
    OfferAspect(context.record, {4, 3});
  }
}

void AnalyzeDv(const AnalysisContext& context, ByteView first) {
  if (!context.HasSample(1)) return;
  SPL_DV::DVInfo info;
  info.Parse(first);
  context.record.is_interlaced = info.scan_mode != SPL_DV::ScanMode::kProgressive;
}

template <class Analyze>
Status WithFirstSample(const AnalysisContext& context, Analyze analyze) {
  AppBytes first = context.MakeBuffer();
  RETURN_IF_FAILED(context.ReadSample(0, first));
  // An empty sample is no error and leaves the record alone. `first` outlives the call, so an
  // analysis may work with views into it.
  if (!first.empty()) analyze(context, first);
  return Status::kOk;
}

}  // namespace

Status AnalyzeVideoFormat(const AnalysisContext& context) {
  switch (context.record.codec) {
    case "avc "_4cc:
      return AnalyzeAvc(context);
    case "h264"_4cc:
    case "ai5p"_4cc:
      return WithFirstSample(context, AnalyzeAvcWithStartCodes);
    case "mp4 "_4cc:
      return WithFirstSample(context, AnalyzeMpeg4);
    case "mpg1"_4cc:
    case "mpg2"_4cc:
      return WithFirstSample(context, AnalyzeMpegVideo);
    case "h263"_4cc:
      return WithFirstSample(context, AnalyzeH263);
    case "dvc "_4cc:
      return WithFirstSample(context, AnalyzeDv);
    // An unlisted codec is left as the container describes it, which counts as success.
    default:
      return Status::kOk;
  }
}
