// Every box reader. Wherever the input has a known box type, the classes of that type read from
// there, whatever box it stands in; each is then queried and written back.

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "box_writing.h"
#include "boxes/entries/ac3_configuration.h"
#include "boxes/entries/amr_configuration.h"
#include "boxes/entries/avc_configuration.h"
#include "boxes/entries/bit_rate.h"
#include "boxes/entries/dts_configuration.h"
#include "boxes/entries/h263_configuration.h"
#include "boxes/entries/hevc_configuration.h"
#include "boxes/entries/motion_jpeg2000.h"
#include "boxes/entries/pixel_aspect_ratio.h"
#include "boxes/entries/wave.h"
#include "boxes/file_type.h"
#include "boxes/fragments/auxiliary_information.h"
#include "boxes/fragments/movie_extends.h"
#include "boxes/fragments/movie_fragment.h"
#include "boxes/fragments/protection_scheme.h"
#include "boxes/fragments/protection_system_header.h"
#include "boxes/fragments/random_access.h"
#include "boxes/fragments/sample_encryption.h"
#include "boxes/fragments/sample_groups.h"
#include "boxes/fragments/segment_index.h"
#include "boxes/fragments/trick_play.h"
#include "boxes/metadata/asset_information.h"
#include "boxes/metadata/base_location.h"
#include "boxes/metadata/dece_metadata.h"
#include "boxes/metadata/extended_language.h"
#include "boxes/metadata/item_location.h"
#include "boxes/metadata/meta.h"
#include "boxes/metadata/non_real_time_xml.h"
#include "boxes/movie.h"
#include "boxes/opaque_atoms.h"
#include "boxes/progressive_download.h"
#include "boxes/sub_sample_information.h"
#include "io/cached_stream.h"
#include "io/data_reader.h"
#include "spl/mpeg4/es_descriptor.h"

namespace {

// Bounds the rounds of queries by a constant, so that a box claiming a huge number of samples
// costs no more than a small one.
constexpr uint32_t kQueryCount = 12;

// Overload resolution prefers the closest class, so this one takes the boxes that have no Query of
// their own. They are still read, and written back where Exercise allows it.
void Query(CMP4BaseAtom& /*box*/, Choices& /*choices*/) {}

void Query(CMP4SampleDescriptionAtom& box, Choices& choices) {
  // The entries are parsed for a handler type that is chosen rather than taken from a track, so
  // type and entries need not match.
  Use(box.ParseEntries(choices.OneOf({"vide"_4cc, "soun"_4cc, "subt"_4cc, "tmcd"_4cc, 0u})));
  // Goes past the end on purpose. With two configurations it asks for 0 to 3, so at least one
  // index is out of range whether counting starts at 0 or at 1.
  for (uint32_t index = 0; index <= box.GetConfigurationCount() + 1; ++index) {
    Touch(box.GetDecoderSpecificInfo(index));
    Touch(box.GetConfigurationRecord(index));
  }
  Use(box.GetEntry(choices.Number()), box.GetAverageBitrate(), box.GetRate());
}

void Query(CMP4SampleTableAtom& box, Choices& choices) {
  box.SetSequentialAccess(choices.Flag());
  for (uint32_t i = 0; i < kQueryCount; ++i) {
    const uint32_t number = choices.Number();
    SampleInfo info;
    ChunkOfSample chunk;
    // Mixes sequential and direct lookups on one box, so any position that the box keeps between
    // calls has to survive a jump.
    Use(choices.Flag() ? box.GetNextSampleInfo(info) : box.GetSampleInfo(number, info, true));
    Use(box.GetChunkOfSample(number, chunk), box.GetChunkInfo(number));
    Use(box.GetSampleSize(number, choices.Number(), info.offset, info.size));
  }
}

void Query(CMP4SyncSampleAtom& box, Choices& choices) {
  for (uint32_t i = 0; i < kQueryCount; ++i) {
    const uint32_t sample = choices.Number();
    Use(box.GetPreviousSyncSample(sample), box.GetNextSyncSample(sample), box.IsSyncSample(sample));
  }
}

void Query(CMP4TimeToSampleAtom& box, Choices& /*choices*/) {
  Use(box.GetSampleCount(), box.GetTotalDuration(), box.CollapseToSingleEntry());
}

void Query(CMP4CompositionTimeToSampleAtom& box, Choices& choices) {
  for (uint32_t i = 0; i < kQueryCount; ++i) {
    // The first round may already step back, before any offset was fetched, and there may be more
    // steps back than forward.
    choices.Flag() ? box.StepBack() : Use(box.GetNextOffset());
  }
}

void Query(CMP4TrackAtom& box, Choices& choices) {
  SampleInfo info;
  SPL_MPEG4::MPEG4DescriptorES descriptor;
  Use(box.GetEntryRate(), box.GetAverageBitrate(), box.GetSampleCount(), box.GetChunkCount(),
      box.GetNextSampleInfo(info), box.IsSyncSample(choices.Number()),
      box.GetAverageSampleDuration(), box.GetCurrentDelta(),
      box.BuildElementaryStreamDescriptor(descriptor));
}

void Query(CMP4MovieAtom& box, Choices& choices) {
  Use(box.GetDuration(), box.GetDeceRequiredMetadata(), box.GetTrackById(choices.Number()),
      box.GetTrackByHandlerType("soun"_4cc));
  // GetNextTrack is given no track to go on from, so the box itself keeps the position. A second
  // walk over the tracks must not start inside this one.
  for (CMP4TrackAtom* track = box.GetFirstTrack(); track; track = box.GetNextTrack()) {
    Use(track->GetTrackIdOrZero());
  }
}

void Query(CMP4DataReferenceAtom& box, Choices& /*choices*/) {
  // The box may have no entries, so the first one is tested before use.
  if (const CMP4DEAtom* entry = box.GetEntry(0)) Use(entry->GetLocation(), entry->GetName());
}

void Query(CMovieFragmentAtom& box, Choices& choices) {
  Use(box.GetTrackFragmentSampleCount());
  // Done only sometimes, so that WriteBox meets fragments both as they were read and after the
  // preparation.
  if (choices.Flag()) box.PrepareForWrite();
}

void Query(CTrackFragmentAtom& box, Choices& choices) { Use(box.SetDataOffsets(choices.Number())); }

void Query(CTrackFragmentRunAtom& box, Choices& /*choices*/) {
  // An empty run has no last entry, and subtracting 1 from a count of 0 would not give a valid
  // index.
  if (box.GetSampleCount() != 0) Use(box.GetEntry(box.GetSampleCount() - 1), box.GetDataSize());
}

void Query(CMovieExtendsAtom& box, Choices& choices) {
  Use(box.FindTrackExtends(choices.Number()));
}
void Query(CSampleAuxInfoSizesAtom& box, Choices& choices) {
  Use(box.GetSampleInfoSize(choices.Number()));
}
void Query(CSampleAuxiliaryInformationOffsetsAtom& box, Choices& choices) {
  Use(box.GetOffset(choices.Number()));
}
void Query(CSubSampleInformationAtom& box, Choices& choices) {
  Use(box.GetSubSamples(choices.Number()));
}
void Query(CSegmentIndexAtom& box, Choices& choices) { Use(box.GetReference(choices.Number())); }

void Query(CSampleEncryptionAtom& box, Choices& choices) {
  if (const auto sample = box.GetSample(choices.Number())) {
    Touch(sample->iv);
    // Use alone takes only an address. Copying the list reads every subsample, as Touch does for
    // bytes.
    Use(std::vector(sample->subsamples.begin(), sample->subsamples.end()));
  }
}

void Query(SampleGroupDescription& box, Choices& /*choices*/) {
  // Ownership of the new entry passes to the box, which may then be written back with one entry
  // more than was read.
  Use(box.FindOrAddEntry(std::make_unique<CencSampleEncryptionInformationGroupEntry>()));
}

void Query(DECENS::CDECEReqMetaXMLAtom& box, Choices& choices) {
  // Feeds the box its own text, then changes single fields. The document is serialized last, so
  // that it covers those changes.
  box.SetText(box.GetText());
  box.SetRunLength(choices.Number());
  box.SetMediaProfile(choices.OneOf({"h107"_4cc, "s107"_4cc, 0u}));
  box.AddTrackMetadata({.track_id = choices.Number(),
                        .handler = choices.OneOf({"vide"_4cc, "soun"_4cc, "subt"_4cc})},
                       choices.Number());
  box.SerializeDocument();
}

template <class Box>
void Exercise(CMP4BaseStream& stream, Choices choices) {
  Box box;
  if constexpr (std::is_same_v<Box, CSampleEncryptionAtom>) {
    // Has to come before the body is read: the box does not state the size of its initialization
    // vectors, which normally comes from the track's encryption defaults, so one is chosen here.
    REQUIRE(box.SetIVSize(choices.OneOf({8, 16, 0})) == Status::kOk);
  }
  // A plain atom reads the size and type and leaves the stream at the body. The class under test
  // then reads on from there, with this header to tell it how long the box is.
  CMP4BaseAtom header;
  if (header.Read(stream) != Status::kOk) return;
  // A box that the data cuts short is kept by its container, and so has to answer too.
  const Status status = box.ReadBody(header, stream);
  // Less strict than the test of the header above: a status that is neither kOk nor a failure goes
  // on to the queries.
  if (Failed(status)) return;
  Query(box, choices);
  // These would write as many bytes as they claim, or leave their payload to the caller.
  if constexpr (!std::derived_from<Box, CMP4AtomWithData>) WriteBox(box);
}

// A multimap because "meta" and "xml " each have two classes, and both get to read the same bytes.
// Every key has to start with a lower-case letter, since the walk over the input skips all other
// positions before it looks here.
const std::multimap<FourCC, void (*)(CMP4BaseStream&, Choices)> kReaders = {
    {"ainf"_4cc, Exercise<CAssetInformationAtom>},
    {"avcC"_4cc, Exercise<CH264SpecificBoxAtom>},
    {"bloc"_4cc, Exercise<CBaseLocationAtom>},
    {"btrt"_4cc, Exercise<CMPEG4BitrateAtom>},
    {"colr"_4cc, Exercise<CMJ2ColourSpecificationAtom>},
    {"ctts"_4cc, Exercise<CMP4CompositionTimeToSampleAtom>},
    {"d263"_4cc, Exercise<CH263SpecificBoxAtom>},
    {"dac3"_4cc, Exercise<CAC3SpecificBoxAtom>},
    {"damr"_4cc, Exercise<CAMRSpecificBoxAtom>},
    {"ddts"_4cc, Exercise<CDTSSpecificBoxAtom>},
    {"dec3"_4cc, Exercise<CEC3SpecificBoxAtom>},
    {"dref"_4cc, Exercise<CMP4DataReferenceAtom>},
    {"elng"_4cc, Exercise<CMP4ExtendedLanguageAtom>},
    {"esds"_4cc, Exercise<CMP4ESDAtom>},
    {"free"_4cc, Exercise<CMP4FreeSpaceAtom>},
    {"ftyp"_4cc, Exercise<CMP4FileTypeAtom>},
    {"gmhd"_4cc, Exercise<CGraphicMediaHeader>},
    {"hvcC"_4cc, Exercise<CHEVCConfigurationAtom>},
    {"iloc"_4cc, Exercise<CItemLocationAtom>},
    {"iods"_4cc, Exercise<CMP4ObjectDescriptorAtom>},
    {"jP  "_4cc, Exercise<CMJ2SignatureAtom>},
    {"jp2h"_4cc, Exercise<CMJ2SpecificBoxAtom>},
    {"mdat"_4cc, Exercise<CMP4MediaDataAtom>},
    {"mehd"_4cc, Exercise<CMovieExtendsHeaderAtom>},
    {"meta"_4cc, Exercise<CGenericMetaAtom>},
    {"meta"_4cc, Exercise<CMetaAtom>},
    {"mfra"_4cc, Exercise<CMovieFragmentRandomAccessAtom>},
    {"moof"_4cc, Exercise<CMovieFragmentAtom>},
    {"moov"_4cc, Exercise<CMP4MovieAtom>},
    {"mvex"_4cc, Exercise<CMovieExtendsAtom>},
    {"pasp"_4cc, Exercise<CPixelAspectRatioBoxAtom>},
    {"pdin"_4cc, Exercise<CProgressiveDownloadInfAtom>},
    {"pssh"_4cc, Exercise<CProtectionSysSpecHeaderAtom>},
    {"saio"_4cc, Exercise<CSampleAuxiliaryInformationOffsetsAtom>},
    {"saiz"_4cc, Exercise<CSampleAuxInfoSizesAtom>},
    {"sbgp"_4cc, Exercise<SampleToGroup>},
    {"sdtp"_4cc, Exercise<CMP4PicTypeAtom>},
    {"senc"_4cc, Exercise<CSampleEncryptionAtom>},
    {"sgpd"_4cc, Exercise<SampleGroupDescription>},
    {"sidx"_4cc, Exercise<CSegmentIndexAtom>},
    {"sinf"_4cc, Exercise<CProtectionSchemeInfoAtom>},
    {"ssix"_4cc, Exercise<CSubSegmentIndexAtom>},
    {"stbl"_4cc, Exercise<CMP4SampleTableAtom>},
    {"stsd"_4cc, Exercise<CMP4SampleDescriptionAtom>},
    {"stss"_4cc, Exercise<CMP4SyncSampleAtom>},
    {"stts"_4cc, Exercise<CMP4TimeToSampleAtom>},
    {"styp"_4cc, Exercise<CSegmentTypeAtom>},
    {"subs"_4cc, Exercise<CSubSampleInformationAtom>},
    {"tfhd"_4cc, Exercise<CMP4TrackFragmentHeaderAtom>},
    {"traf"_4cc, Exercise<CTrackFragmentAtom>},
    {"trak"_4cc, Exercise<CMP4TrackAtom>},
    {"tref"_4cc, Exercise<CMP4TrackReferenceAtom>},
    {"trik"_4cc, Exercise<CTrickPlayBox>},
    {"trun"_4cc, Exercise<CTrackFragmentRunAtom>},
    {"udta"_4cc, Exercise<CMP4UnknownAtom>},
    {"uuid"_4cc, Exercise<CMP4ExtendedAtom>},
    {"wave"_4cc, Exercise<CWaveAtom>},
    {"xml "_4cc, Exercise<DECENS::CDECEReqMetaXMLAtom>},
    {"xml "_4cc, Exercise<CMP4XMLAtom>},
};

// Serves the data a few bytes at a time.
class SlowReader final : public IMP4DataReader {
 public:
  // Keeps only a view, so the data has to outlive the reader.
  explicit SlowReader(ByteView data) : data_(data) {}

  uint64_t GetSize() const override { return data_.size(); }
  // Nothing to do, as ReadAt is told its position on each call.
  Status Seek(uint64_t /*position*/) override { return Status::kOk; }
  Status ReadAt(std::span<uint8_t> buffer, uint64_t position, size_t& got) override {
    // A stream must not ask for data at or behind the end. This also keeps the subtraction below
    // from wrapping.
    REQUIRE(position < data_.size());
    // Returns less than was asked for, so the stream has to ask again for the rest. Of 100 bytes,
    // a request for 80 at position 0 gets 61, and one at position 50 gets the last 50.
    got = std::min<size_t>({buffer.size(), data_.size() - position, 61});
    std::ranges::copy(data_.subspan(position, got), buffer.begin());
    return Status::kOk;
  }

 private:
  ByteView data_;
};

// Lets `read` work on one kind of stream over `data`, and returns how far it got. A cached stream
// takes too long to set up for every box.
template <class Read>
uint64_t WithStream(ByteView data, Choices choices, bool may_cache, Read read) {
  // Takes the position only after reading; the caller adds it to its budget of bytes.
  const auto run = [&](CMP4BaseStream& stream) {
    read(stream, choices);
    return stream.GetPosition();
  };
  // Reading straight from memory is the usual case. The branches below open the same bytes through
  // a reader or a file instead, and the boxes must cope with each.
  CMP4BaseStream stream(data);
  if (choices.Rarely()) {
    SlowReader reader(data);
    REQUIRE(stream.OpenReader(&reader) == Status::kOk);
    return run(stream);
  }
  if (!choices.Rarely()) return run(stream);

  // The cast drops const only to suit fmemopen. The mode is "rb", so the input is not written to.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      fmemopen(const_cast<uint8_t*>(data.data()), data.size(), "rb"), std::fclose);
  // The flag is drawn only where caching is allowed. A file that cannot be opened counts as 0
  // bytes read.
  if (!may_cache || choices.Flag()) return Failed(stream.OpenFile(file.get())) ? 0 : run(stream);
  // Declared behind `file` and so destroyed before the file is closed.
  CCachedStream cached;
  return Failed(choices.Flag() ? cached.OpenFile(file.get()) : cached.OpenCopy(data)) ? 0
                                                                                      : run(cached);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A byte is read again for each box that it lies in. These are ample for a real file.
  constexpr uint64_t kMostPasses = 16;
  constexpr int kMostBoxes = 100;

  const ByteView input(data, size);
  Choices choices(input);
  // These settings belong to the class and not to one box, so they hold for every box of this
  // input. Setting them anew each time keeps one input from depending on the one before.
  ChooseBoxSettings(choices);
  uint64_t bytes_read = 0;
  int box_count = 0;
  // `rest` reaches from the current byte to the end of the input, not to the end of a box, so a
  // reader sees whatever follows. The walk stops when less than a short header is left, as the
  // type is read at offset 4.
  for (ByteView rest = input; rest.size() >= CMP4BaseAtom::kShortHeaderLength;
       rest = rest.subspan(1)) {
    // A cheap test that spares most positions the search in the map.
    if (!std::islower(rest[4])) continue;
    const auto [first, last] = kReaders.equal_range(BytesToFourCC(&rest[4]));
    for (auto reader = first; reader != last; ++reader) {
      // The choices are passed by value, so each reader gets its own copy. Only the first reader
      // of an input may use a cached stream, which keeps that cost to once per input.
      bytes_read += WithStream(rest, choices, box_count == 0, reader->second);
      // Counts readers and not positions, so one "meta" counts as two. An input of 1000 bytes ends
      // once more than 16000 bytes were read, or at the hundredth reader, whichever comes first.
      if (bytes_read > kMostPasses * size || ++box_count == kMostBoxes) return 0;
    }
  }
  return 0;
}
