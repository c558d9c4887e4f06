// Every codec header parser, scanner, detector and descriptor, and the building of sample entries
// from the beginning of a stream. Each is given every input.

#include <algorithm>
#include <array>
#include <utility>

#include "box_writing.h"
#include "boxes/entries/es_descriptor.h"
#include "boxes/entries/stream_description.h"
#include "boxes/movie.h"
#include "spl/aac/adts_header.h"
#include "spl/aac/loas_header.h"
#include "spl/ac3/stream_descriptor.h"
#include "spl/dts/core_parser.h"
#include "spl/dv/frame_info.h"
#include "spl/h263/picture_header.h"
#include "spl/h264/scanner.h"
#include "spl/h264/state_slices.h"
#include "spl/hevc/frame_duration.h"
#include "spl/hevc/stream_descriptor.h"
#include "spl/mpeg4/es_descriptor.h"
#include "spl/mpeg4/object_descriptors.h"
#include "spl/mpeg4/scanner.h"
#include "spl/mpeg4/video_object_plane.h"
#include "spl/mpeg4/visual_object_sequence.h"
#include "spl/mpeg_audio/frame_header.h"
#include "spl/mpeg_audio/scanner.h"
#include "spl/mpeg_video/picture_headers.h"
#include "spl/mpeg_video/scanner.h"
#include "spl/mpeg_video/sequence_headers.h"

namespace {

// Calls `parse` with each piece of `data` from one start code to the next, in a block of its own.
template <class Scanner, class Parse>
void ForEachUnit(ByteView data, Parse parse) {
  Scanner scanner;
  scanner.SetData(data);
  // The next start is looked up before the current piece is parsed, because a piece ends where the
  // next one begins. With starts at 4 and 10 in 25 bytes, the pieces are 4 to 9 and 10 to 24.
  // Bytes in front of the first start reach no parser.
  for (const uint8_t* start = scanner.FindNext(); start != nullptr;) {
    REQUIRE(scanner.GetCurrent().data() == start);
    const uint8_t* next = scanner.FindNext();
    // The copy gives the piece bounds of its own, so that a memory checker notices a read past its
    // end, which inside `data` would quietly reach the next piece.
    parse(Bytes(start, next ? next : data.data() + data.size()));
    start = next;
  }
}

// Each unit goes to the parsers of all types, so each of them has to turn down units that are not
// its own.
void ParseH264(ByteView data) {
  using namespace SPL_H264;
  SpsMap sps_map;
  PpsMap pps_map;
  H264HdrSeqParSet sps;
  H264HdrSubSetSeqParSet subset;
  H264HdrPictParSet pps;
  H264HdrSlice slice;
  H264StateSlices state;
  const auto keep = [&](const H264HdrSeqParSet& set) {
    Use(set.GetDisplayRectangle(), set.GetFrameDuration100ns(), set.GetBitRate(),
        set.GetProfileCompatibility(), set.vui.GetSampleAspect());
    sps_map[set.GetId()] = set;
  };
  ForEachUnit<H264Parser>(data, [&](ByteView unit) {
    Use(H264HdrNU().Parse(unit), sps.Matches(unit));
    if (sps.Parse(unit)) keep(sps);
    if (subset.Parse(unit)) keep(subset);
    if (pps.Parse(unit)) pps_map[pps.GetId()] = pps;
    // The two lookups below rely on this result: a slice that parses must have found both of its
    // sets, and at() throws if one is missing.
    if (!slice.ParseWithParameterSets(unit, sps_map, pps_map)) return;
    const H264HdrPictParSet& its_pps = pps_map.at(slice.pic_parameter_set_id);
    const H264HdrSeqParSet& its_sps = sps_map.at(its_pps.seq_parameter_set_id);
    state.PutSlice(slice, its_sps);
    Use(state.PairField(slice), slice.ParseWithParameterSets(unit, its_sps, its_pps),
        slice.ParseWithoutStartCode(WithoutStartCode(unit), its_sps, its_pps));
  });
}

void ParseHevc(ByteView data) {
  using namespace SPL_HEVC;
  // The detector stops behind the first access unit, so the units are also parsed one by one.
  HEVCStreamDescriptor descriptor;
  if (descriptor.Detect(data)) Touch(descriptor.GetConfig());

  NUCreator creator;
  // Stays at its default until a VPS parses, so a frame duration is also computed for an SPS that
  // comes first.
  THEVCHdrVPS latest_vps;
  SpsMap sps_map;
  PpsMap pps_map;
  HEVCAUCollector collector;
  // HEVC byte streams mark their units with the same start code as H.264, the bytes 0 0 1, so that
  // scanner serves here too.
  ForEachUnit<SPL_H264::H264Parser>(data, [&](ByteView unit) {
    if (const auto& header = creator.ParseNU(unit); header.IsValid()) collector.PutNU(header);
    if (const auto& vps = creator.ParseVPS(unit); vps.IsValid()) latest_vps = vps;
    if (const auto& sps = creator.ParseSPS(unit); sps.IsValid()) {
      Use(sps.GetDisplayRectangle(), ComputeFrameDuration(latest_vps, sps), collector.PutSPS(sps));
      sps_map[sps.GetId()] = sps;
    }
    if (const auto& pps = creator.ParsePPS(unit); pps.IsValid()) {
      collector.PutPPS(pps);
      pps_map[pps.GetId()] = pps;
    }
    Use(creator.ParseSEI(unit, sps_map), THEVCHdrNU().ReadStartCodeBytes(unit));
    if (const auto& slice = creator.ParseSlice(unit, sps_map, pps_map); slice.IsValid()) {
      collector.PutSlice(slice);
    }
    // Asked last, once the unit's header, sets and slice have gone in, so that a finished access
    // unit is cleared before the next unit is put.
    if (collector.IsComplete()) collector.ResetState();
  });
}

void ParseMpeg4Visual(ByteView data, Choices& choices) {
  using namespace SPL_MPEG4;
  // Drawn once, so that all layers of a run are parsed with the same value. It is the first draw
  // of a run and takes the input's last byte: 7 gives index 7 % 2 = 1, and so 2.
  const auto verid = choices.OneOf<uint8_t>({1, 2});
  MPEG4HdrVidObjLayer layer;
  MPEG4HdrVidObjPlane plane;
  ForEachUnit<MPEG4Parser>(data, [&](ByteView unit) {
    // The layer stays in force for the units behind it. Its result is not checked, so planes are
    // also parsed against a layer that failed or was never read.
    if (MPEG4HdrVidObjLayer::IsStartCode(unit)) layer.Parse(unit, verid);
    Use(MPEG4HdrVisObjSeqStart().Parse(unit), plane.ParseCodingType(unit),
        plane.ParseWithLayer(unit, layer));
  });
}

void ParseMpegVideo(ByteView data) {
  using namespace SPL_VES;
  ForEachUnit<VESParser>(data, [](ByteView unit) {
    if (VESSeqHdr header; header.Parse(unit)) {
      Use(header.GetFrameRate(), header.GetAspectNumerator(), header.GetAspectDenominator());
    }
    Use(VESSeqExt().Parse(unit), VESSeqEnd().Parse(unit), VESPictureHdr().Parse(unit),
        VESPictureCodingExt().Parse(unit));
  });
  VESParser scanner;
  scanner.SetData(data);
  while (scanner.FindNextOrTail().start_code) scanner.Skip(1);
}

void ParseH263(ByteView data) {
  if (SPL_H263::H263HdrPicture header; header.Parse(data)) {
    Use(header.GetWidth(), header.GetHeight(), header.GetFrameDuration());
  }
}

void ParseDv(ByteView data, Choices& choices) {
  using SPL_DV::DVInfo;
  Use(DVInfo().Parse(data), DVInfo().ReadTimecode(data), DVInfo::GetAudioSamplingRate(data),
      DVInfo::GetAudioPack(data, choices.Byte()));
  if (!DVInfo::IsHeaderBlock(data)) return;
  // Only a whole frame is parsed, though all that tells of it is in its first blocks.
  Bytes frame(data.begin(), data.end());
  // Cuts a longer input and extends a shorter one. A byte of 4 gives 4 % 3 = 1, so 144,000, and an
  // input of 80 bytes grows by 143,920.
  frame.resize(choices.OneOf<size_t>({120'000, 144'000, 576'000}));
  Use(DVInfo().Parse(frame));
}

void ParseAac(ByteView data, Choices& choices) {
  using namespace SPL_AAC;
  AACHdr adts;
  Use(adts.Parse(data), adts.Differs(AACHdr()), AACAudioSpecificConfig().Parse(data));
  const uint8_t channel_configuration = choices.Byte() % 16;
  Use(AACGASpecificConfig().Parse(data, channel_configuration, choices.Byte() % 32));
  if (AACLATMStreamMuxConfig config; config.Parse(data)) {
    Use(AACPayloadLengthInfo().Parse(data.last(data.size() / 2), config));
  }
  // A frame may rely on the configuration of the one before it.
  LOASAudioSyncStreamHdr loas;
  LOASAudioSyncStreamHdr previous;
  for (int frames = 0; frames < 4 && loas.Parse(data); ++frames) {
    // exchange stores the new header and returns the one before it, so each is compared with its
    // predecessor, and the first with a default one.
    Use(loas.Differs(std::exchange(previous, loas)));
    // Steps over at least one byte before looking for a sync, or the same frame would be parsed
    // again.
    do {
      data = data.subspan(1);
    } while (!data.empty() && !LOASAudioSyncStreamHdr::IsSync(data));
  }
}

void ParseMpegAudio(ByteView data) {
  using namespace SPL_AES;
  AESHdr previous;
  ForEachUnit<AESParser>(data, [&](ByteView unit) {
    AESHdr header;
    if (header.Parse(unit)) Use(header.ComputeFrameLength(), header.Differs(previous));
    previous = header;
  });
}

SPL_AC3::AC3StreamDescriptor ParseAc3(ByteView data, Choices& choices) {
  Use(SPL_AC3::AC3Hdr().Parse(data));
  SPL_AC3::AC3StreamDescriptor descriptor;
  if (descriptor.Detect(data, choices.Flag())) {
    Use(descriptor.SelectProgram(choices.Byte() % 8), descriptor.GetChanLoc(),
        descriptor.CountDependentSubstreams());
    Touch(descriptor.GetConfig());
  }
  // Returned even if nothing was detected, so BuildTracks also meets a descriptor without a
  // stream.
  return descriptor;
}

void ParseDts(ByteView data) {
  SPL_DTS::DTSCoreParser parser;
  SPL_DTS::DTSDescription description;
  Use(parser.PushFrame(data), parser.Describe(description));
}

// Parses a descriptor and, if that works, writes it back. The result is returned either way, so
// callers also use descriptors that failed to parse.
template <class Descriptor, class... Argument>
Descriptor ParseDescriptor(ByteView data, Argument... arguments) {
  Descriptor descriptor;
  if (descriptor.Parse(data, arguments...)) {
    // There is only as much room as the input had, so the written form may not fit; no success is
    // required of Write.
    Bytes written(data.size());
    SPL::BitstreamWriter writer(written);
    Use(descriptor.Write(writer));
  }
  return descriptor;
}

void ParseDescriptors(ByteView data, Choices& choices) {
  using namespace SPL_MPEG4;
  MPEG4DescriptorParser().ParseDescriptors(data);
  ParseDescriptor<MPEG4DescriptorIOD>(data).FindES(1);
  const auto object = ParseDescriptor<MPEG4DescriptorOD>(data);
  // Merging into a copy lets the descriptor meet its own entries again while `object` stays
  // unchanged.
  MPEG4DescriptorOD(object).MergeES(object);
  ParseDescriptor<MPEG4DescriptorES>(data);
  ParseDescriptor<MPEG4DescriptorSLConfig>(data);
  ParseDescriptor<MPEG4DescriptorDecoderConfig>(data);
  // Drawn in a statement of its own, because two draws among the arguments of one call would have
  // no fixed order.
  const auto object_type = choices.OneOf<uint8_t>({0x40, 0x21, 0x20});
  ParseDescriptor<MPEG4DescriptorDecoderSpecificInfo>(data, object_type,
                                                      choices.OneOf<uint8_t>({5, 4}));
}

void BuildTracks(ByteView data, const SPL_AC3::AC3StreamDescriptor& ac3, Choices& choices) {
  constexpr std::array kCodecs = {"h264"_4cc, "avc "_4cc, "hevc"_4cc, "h263"_4cc, "jp2c"_4cc,
                                  "mp4 "_4cc, "mpg2"_4cc, "aac "_4cc, "mp3 "_4cc, "amr "_4cc,
                                  "ac-3"_4cc, "dtsc"_4cc, "twos"_4cc};
  ChooseBoxSettings(choices);
  // Initializers in braces run from left to right, unlike function arguments, so these five draws
  // take their bytes in a fixed order.
  StreamDescription stream = {.codec_subtype = choices.OneOf({0u, "sawb"_4cc, "lpcm"_4cc}),
                              .rate = choices.OneOf({25.0, 0.0, 48000.0, 1e300}),
                              .frame_duration_100ns = choices.OneOf({400'000.0, 0.0, 1e-9}),
                              .configuration = Bytes(data.begin(), data.end()),
                              .has_sbr = choices.Rarely(),
                              .has_ps = choices.Rarely()};
  for (const FourCC codec : kCodecs) {
    stream.codec = codec;
    CMP4SampleDescriptionAtom description;
    if (description.AddEntry(stream, {.ac3_frame = &ac3}) == Status::kOk) WriteBox(description);
  }
  Use(CMP4ESDAtom().BuildFromStream(stream, "soun"_4cc, ObjectType::kMpeg4Audio, "ac-3"_4cc));
  // Replaces the codec that the loop left behind, "twos". A byte of 14 gives 14 % 13 = 1, "avc ".
  stream.codec = kCodecs[choices.Byte() % kCodecs.size()];
  CMP4MovieAtom movie;
  REQUIRE(movie.Init() == Status::kOk);
  if (movie.AddTrackFromRecord(1, stream, {.ac3_frame = &ac3}) == Status::kOk) WriteBox(movie);
}

}  // namespace

// The functions share `choices`, so their order decides which byte each draw takes. A draw that is
// added or moved changes what saved inputs do in everything behind it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView input(data, size);
  Choices choices(input);
  ParseH264(input);
  ParseHevc(input);
  ParseMpeg4Visual(input, choices);
  ParseMpegVideo(input);
  ParseH263(input);
  ParseDv(input, choices);
  ParseAac(input, choices);
  ParseMpegAudio(input);
  ParseDts(input);
  ParseDescriptors(input, choices);
  // The descriptor is a temporary that lives until the whole call ends, so the pointers to it in
  // BuildTracks hold. Its draws come before those of BuildTracks.
  BuildTracks(input, ParseAc3(input, choices), choices);
  return 0;
}
