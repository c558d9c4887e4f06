/*
 * Reads and writes sample group descriptions and the runs that map samples to them. A description
 * list is parsed into entries only if its type and exact byte size match plain "seig" entries.
 * Other lists are checked as far as their version allows and then kept as raw bytes with their
 * count, so that writing can repeat them. The version and the default length together decide
 * whether each entry has its own length word, so both must be settled before entries are read or
 * written.
 */
#include "boxes/fragments/sample_groups.h"

#include <utility>

Status SampleGroupEntry::Read(CMP4BaseStream& stream) {
  BoxReader in(stream, GetSize());
  BoxIo io(in);
  Fields(io);
  return in.GetStatus();
}

Status SampleGroupEntry::Write(CMP4BaseStream& stream) {
  BoxWriter out(stream);
  BoxIo io(out);
  Fields(io);
  return out.GetStatus();
}

bool CencSampleEncryptionInformationGroupEntry::Equals(const SampleGroupEntry& other) const {
  // An entry of another class casts to null and so is unequal.
  const auto* entry = dynamic_cast<const CencSampleEncryptionInformationGroupEntry*>(&other);
  return entry && entry->parameters_ == parameters_;
}

void SampleGroupDescription::SetDefaultLength(uint32_t length) {
  default_length_ = length;
  // Only version 1 stores the default length. A length of 0 makes each entry carry its own.
  SetVersion(1);
}

std::optional<size_t> SampleGroupDescription::FindOrAddEntry(
    std::unique_ptr<SampleGroupEntry> entry) {
  if (!entry || uninterpreted_) return std::nullopt;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // On a match the passed entry is dropped and the index, counted from 0, is that of the one
    // already held.
    if (entries_[i]->Equals(*entry)) return i;
  }
  entries_.push_back(std::move(entry));
  return entries_.size() - 1;
}

void SampleGroupDescription::ReadFields(BoxReader& in) {
  BoxIo io(in);
  TypeFields(io);
  const auto count = in.Get<uint32_t>();
  Bytes bytes = in.GetRest();
  if (!in.IsOk() || InterpretEntries(bytes, count)) return;
  // Bytes that contradict their own count or lengths fail the read instead of being kept.
  if (!in.Check(IsWellFormed(bytes, count) ? Status::kOk : Status::kMalformed)) return;
  uninterpreted_count_ = count;
  uninterpreted_ = std::move(bytes);
}

void SampleGroupDescription::WriteFields(BoxWriter& out) {
  BoxIo io(out);
  TypeFields(io);
  if (uninterpreted_) {
    out(uninterpreted_count_);
    return out.Raw(*uninterpreted_);
  }
  out(static_cast<uint32_t>(entries_.size()));
  for (const auto& entry : entries_) {
    if (HasEntryLengths()) out(entry->GetSize());
    entry->Fields(io);
  }
}

void SampleGroupDescription::TypeFields(BoxIo& io) {
  io(grouping_type_);
  if (GetVersion() == 1) io(default_length_);
}

bool SampleGroupDescription::InterpretEntries(ByteView bytes, uint32_t count) {
  const uint64_t length_size = HasEntryLengths() ? sizeof(uint32_t) : 0;
  // The exact size also bounds the count before the resize below. The product is 64 bits wide, so
  // a large count cannot wrap round to a match.
  if (grouping_type_ != "seig"_4cc ||
      bytes.size() != count * (length_size + EncryptionParameters::kSize)) {
    return false;
  }
  CMP4BaseStream stream(bytes);
  BoxReader in(stream, bytes.size());
  BoxIo io(in);
  entries_.resize(count);
  for (auto& entry : entries_) {
    in.Skip(length_size);
    entry = std::make_unique<CencSampleEncryptionInformationGroupEntry>();
    entry->Fields(io);
  }
  return true;
}

// Only version 1 is sure to say how long its entries are. A "seig" entry may end in a constant IV.
bool SampleGroupDescription::IsWellFormed(ByteView bytes, uint32_t count) const {
  if (GetVersion() > 1) return true;
  if (count == 0) return bytes.empty();
  if (GetVersion() == 0) {
    // Dividing avoids a product that could overflow. Longer entries pass, and so do other grouping
    // types, whose lengths version 0 does not state.
    return grouping_type_ != "seig"_4cc || bytes.size() / EncryptionParameters::kSize >= count;
  }
  // Three entries with a default length of 10 must fill exactly 30 bytes.
  if (!HasEntryLengths()) return bytes.size() == uint64_t{count} * default_length_;
  CMP4BaseStream stream(bytes);
  BoxReader in(stream, bytes.size());
  // Each length word is followed by that many bytes: lengths 5 and 3 need 4 + 5 + 4 + 3 = 16 bytes
  // in all.
  for (uint32_t i = 0; i < count && in.IsOk(); ++i) in.Skip(in.Get<uint32_t>());
  return in.IsOk() && in.GetBytesLeft() == 0;
}

void SampleToGroup::ReadFields(BoxReader& in) {
  BoxIo io(in);
  TypeFields(io);
  const uint64_t count = in.Get<uint32_t>();
  // Two runs need exactly 16 bytes; a shorter or longer rest is malformed.
  in.Check(in.GetBytesLeft() == count * sizeof(Run) ? Status::kOk : Status::kMalformed);
  in.Table(runs_, count);
}

void SampleToGroup::WriteFields(BoxWriter& out) {
  BoxIo io(out);
  TypeFields(io);
  io.CountedTable(runs_);
}

void SampleToGroup::TypeFields(BoxIo& io) {
  io(grouping_type_);
  // The parameter exists in version 1 only.
  if (GetVersion() == 1) io(grouping_type_parameter_);
}
