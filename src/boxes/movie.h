#pragma once

#include <optional>
#include <span>
#include <vector>

#include "boxes/container_atom.h"
#include "boxes/fragments/movie_extends.h"
#include "boxes/movie_header.h"
#include "boxes/object_descriptor.h"
#include "boxes/track.h"

class CMetaAtom;
namespace DECENS {
class CDECEReqMetaXMLAtom;
}

// "moov" (ISO/IEC 14496-12, 8.2.1): the tracks of a file, and what concerns all of them.
class CMP4MovieAtom final : public CMP4ContainerAtom {
 public:
  CMP4MovieAtom() : CMP4ContainerAtom("moov"_4cc) {}

  Status UpdateSize() override;
  Status CreateChild(FourCC type) override;
  // Makes a QuickTime-style "meta" if `as_container`; otherwise reads one of either form.
  Status CreateMeta(bool as_container);

  CMP4MovieHeaderAtom* GetMovieHeader() const { return header_; }
  CMP4ObjectDescriptorAtom* GetObjectDescriptor() const { return object_descriptor_; }
  CMovieExtendsAtom* GetMovieExtends() const { return movie_extends_; }
  CMP4ExtendedAtom* GetExtended() const { return extended_; }
  CMetaAtom* GetMeta() const { return meta_; }  // Only a QuickTime-style one.
  // Of a first "meta" with the handler "cfmd"; only a box that was built has that class.
  DECENS::CDECEReqMetaXMLAtom* GetDeceRequiredMetadata() const;
  // The header's duration or, if that is 0, that of the longest track.
  uint64_t GetDuration() const;

  // In the order of the file. A query gives the first track that fits, or null.
  const std::vector<CMP4TrackAtom*>& GetTracks() const { return tracks_; }
  CMP4TrackAtom* GetTrackById(uint32_t track_id) const;
  CMP4TrackAtom* GetTrackByHandlerType(FourCC handler_type) const;
  CMP4TrackAtom* GetTrackByIndex(size_t index) const {
    return index < tracks_.size() ? tracks_[index] : nullptr;
  }
  CMP4TrackAtom* GetLastTrack() const { return tracks_.empty() ? nullptr : tracks_.back(); }

  // A cursor, which gives null behind the last track and then starts over.
  CMP4TrackAtom* GetFirstTrack();
  CMP4TrackAtom* GetNextTrack();

  // Building a movie, after Init. An operation that names a track makes it if there is none, and
  // gives kMissing if a box that it needs is not there.
  CMP4TrackAtom* GetTrackById(uint32_t track_id, bool create);
  Status RemoveTrack(uint32_t track_id);
  Status UpdateNextTrackId();  // kMalformed without any track.

  // Gives a track the handler, language, sample entry, time scale and picture size of `stream`;
  // kNotSupported for an unknown codec.
  Status AddTrackFromRecord(uint32_t track_id, const StreamDescription& stream,
                            const SampleEntryExtra& extra = {});
  // A track of generic media ("gmhd"), object descriptors ("odsm") or a scene ("sdsm").
  Status AddSystemTrack(uint32_t track_id, FourCC kind);
  Status SetTrackHandler(uint32_t track_id, FourCC handler_type, FourCC codec);
  // Both change the sample entry as well.
  Status SetTrackTimeScale(uint32_t track_id, uint32_t time_scale);
  Status SetTrackDimensions(uint32_t track_id, uint16_t width, uint16_t height);
  // Describes the first track with that handler; kNotSupported unless it has an MPEG object type.
  Status BuildElementaryStreamDescriptor(FourCC handler_type, SPL_MPEG4::MPEG4DescriptorES& out,
                                         uint32_t& track_id) const;

  // These lead to the track's CMP4SampleTableAtom, or to that of every track.
  Status AddSample(uint32_t track_id, uint64_t offset, uint32_t size, PictureType picture_type,
                   int64_t duration_27mhz);
  Status AddAudioChunk(uint32_t track_id, uint64_t offset, uint32_t size, uint32_t bytes_per_sample,
                       uint32_t sample_delta = 1);
  Status AddCompositionOffset(uint32_t track_id, int32_t offset_100ns);
  Status SetCompositionOffsets(uint32_t track_id, std::span<const int32_t> offsets_100ns);
  Status SetTrackBitrate(uint32_t track_id, uint64_t total_bytes, uint32_t max_bitrate,
                         double seconds);
  Status FinishTrackTables(uint32_t track_id, bool collapse_durations, bool collapse_sizes);
  Status UseLargeChunkOffsets(uint64_t file_size);
  Status ShiftChunkOffsets(uint64_t delta);
  void ClearSampleTables();

  // Sets all durations from the samples that were added. A movie without a time scale takes that of
  // its first track.
  Status UpdateDurations();
  // Sets the duration of the movie alone, and the run length in its DECE metadata.
  Status SetDuration(uint64_t duration);
  // Fixes the size of the box, with free space for its tables to grow into. Once they have outgrown
  // it, sizing and writing give kSizeMismatch.
  Status ReserveSpace();

 private:
  void AddDefaultChildTypes() override;
  Status CreateTrack(std::optional<uint32_t> track_id);
  Status ReadMeta(const CMP4BaseAtom& header, CMP4BaseStream& stream);

  template <class Operation>
  Status WithTrack(uint32_t track_id, Operation operation);
  template <class Operation>
  Status WithSampleTable(uint32_t track_id, Operation operation);
  template <class Operation>
  Status WithEverySampleTable(Operation operation);

  CMP4MovieHeaderAtom* header_ = nullptr;
  CMP4ObjectDescriptorAtom* object_descriptor_ = nullptr;
  CMovieExtendsAtom* movie_extends_ = nullptr;
  CMP4ExtendedAtom* extended_ = nullptr;
  CMetaAtom* meta_ = nullptr;
  std::vector<CMP4TrackAtom*> tracks_;
  size_t track_cursor_ = 0;
  uint64_t reserved_size_ = 0;
};
