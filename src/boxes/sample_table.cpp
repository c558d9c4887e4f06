/*
 * Creates the child tables of the sample table box and answers the questions that a single table
 * can settle. CreateChild turns each child type into one of the table pointers, and Read then
 * checks that the required ones are there. Damage and misfits are gathered in is_supported_, which
 * these methods clear but never set again, so that a bad track can be told from a failed read.
 * Lookups go through the pointers and have an answer ready for an absent table.
 */
#include "boxes/sample_table.h"

#include "boxes/entries/formats.h"

Status CMP4SampleTableAtom::Read(CMP4BaseStream& stream) {
  const Status status = CMP4ContainerAtom::Read(stream);
  // The pointers are filled by the children, so this check has to follow the read. It also runs if
  // the read failed, and that status is returned unchanged.
  if (!HasRequiredTables()) is_supported_ = false;
  return status;
}

Status CMP4SampleTableAtom::CreateChild(FourCC type) {
  const Status status = CreateTable(type);
  if (status != Status::kReadPastBox) return status;
  // A table that overruns its box costs the track, not the movie.
  is_supported_ = false;
  return Status::kOk;
}

Status CMP4SampleTableAtom::CreateTable(FourCC type) {
  switch (type) {
    case "stsd"_4cc:
      return MakeChild(description_);
    case "stts"_4cc:
      return MakeChild(durations_);
    case "ctts"_4cc:
      return MakeChild(composition_);
    case "stsz"_4cc:
      return MakeChild(sizes_);
    case "stsc"_4cc:
      return MakeChild(chunks_);
    case "stco"_4cc:
    case "co64"_4cc: {
      const Status status = MakeChild(chunk_offsets_);
      // Both types share one table, so the flag has to record the width of its offsets.
      if (chunk_offsets_) chunk_offsets_->SetLargeOffsets(type == "co64"_4cc);
      return status;
    }
    case "stss"_4cc:
      return MakeChild(sync_samples_);
    case "stps"_4cc:
      return MakeChild(partial_sync_samples_);
    case "sdtp"_4cc:
      return MakeChild(picture_types_);
    default:
      // CreateChild passes this on as it is, so an unknown type does not end the support.
      return Status::kNotSupported;
  }
}

void CMP4SampleTableAtom::AddDefaultChildTypes() {
  for (const FourCC type : {"stsd"_4cc, "stts"_4cc}) AddPendingChildType(type);
  if (GetSettings().WantsDependencyTables()) {
    for (const FourCC type : {"stss"_4cc, "sdtp"_4cc}) AddPendingChildType(type);
  }
  for (const FourCC type : {"stsc"_4cc, "stsz"_4cc, "stco"_4cc}) AddPendingChildType(type);
}

Status CMP4SampleTableAtom::ParseSampleDescriptions(FourCC media_kind) {
  if (!description_) return Status::kMissing;
  const Status status = description_->ParseEntries(media_kind);
  if (status != Status::kNotSupported) return status;
  is_supported_ = false;
  return Status::kOk;
}

bool CMP4SampleTableAtom::CheckSupported() {
  const SampleEntryRecord* entry = GetFirstEntry();
  // With 90 sizes, 91 timed samples end the support, but 90 or fewer do not. Classic sound formats
  // are exempt from this comparison.
  if (!entry || !sizes_ || !durations_ ||
      (durations_->GetSampleCount() > GetSampleCount() && !IsClassicSoundFormat(entry->format))) {
    is_supported_ = false;
  }
  return is_supported_;
}

void CMP4SampleTableAtom::SetSequentialAccess(bool sequential) {
  if (chunks_) chunks_->SetSequentialAccess(sequential);
}

Status CMP4SampleTableAtom::GetChunkOfSample(uint32_t sample, ChunkOfSample& found) {
  return chunks_ ? chunks_->GetChunkOfSample(sample, found) : Status::kMissing;
}

Status CMP4SampleTableAtom::GetSampleSize(uint32_t sample, uint32_t first_in_chunk,
                                          uint64_t& offset_in_chunk, uint32_t& size) {
  if (!sizes_) return Status::kMissing;
  return sizes_->GetSampleSize(sample, first_in_chunk, offset_in_chunk, size);
}

uint64_t CMP4SampleTableAtom::GetChunkOffset(uint32_t chunk) const {
  // A chunk that the table lacks also gives 0, which callers cannot tell from a chunk at offset 0.
  return chunk_offsets_ ? chunk_offsets_->GetChunkOffset(chunk).value_or(0) : 0;
}

uint32_t CMP4SampleTableAtom::GetSamplesPerChunk(uint32_t chunk) {
  uint32_t count = 0;
  return chunks_ && !Failed(chunks_->GetSamplesPerChunk(chunk, count)) ? count : 0;
}
