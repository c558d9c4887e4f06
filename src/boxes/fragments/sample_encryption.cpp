/*
 * Reads, builds and writes the encryption records of samples, whose layout depends on an IV size
 * that the box itself lacks. The size therefore has to be set before the box is read or samples
 * are added. Reading tries the records at that size and otherwise keeps the raw bytes, which
 * blocks adding and makes writing repeat them. The subsamples of all records share one vector, in
 * which each record marks its own range.
 */
#include "boxes/fragments/sample_encryption.h"

#include <algorithm>
#include <utility>

Status CSampleEncryptionAtom::SetIVSize(uint32_t size) {
  if (size != 0 && size != 8 && size != 16) return Status::kNotWritable;
  iv_size_ = static_cast<uint8_t>(size);
  return Status::kOk;
}

std::optional<CSampleEncryptionAtom::Sample> CSampleEncryptionAtom::GetSample(size_t index) const {
  if (index >= records_.size()) return std::nullopt;
  return ToSample(records_[index]);
}

Status CSampleEncryptionAtom::AddSample(ByteView iv, std::span<const Subsample> subsamples) {
  if (!IsInterpreted()) return Status::kNotSupported;
  // A longer IV is cut to the IV size, a shorter one is refused. The subsample count has to fit
  // its 16-bit field.
  if (iv.size() < iv_size_ || !std::in_range<uint16_t>(subsamples.size())) {
    return Status::kInvalidArgument;
  }
  Record record{.first_subsample = subsamples_.size(),
                .subsample_count = static_cast<uint16_t>(subsamples.size())};
  std::ranges::copy(iv.first(iv_size_), record.iv.begin());
  records_.push_back(record);
  subsamples_.insert(subsamples_.end(), subsamples.begin(), subsamples.end());
  // The flag holds for the whole box: once it is set, samples without subsamples are written with
  // a count of 0.
  if (!subsamples.empty()) SetFlag(kUsesSubsamples);
  ++sample_count_;
  return Status::kOk;
}

void CSampleEncryptionAtom::ReadFields(BoxReader& in) {
  in(sample_count_);
  // Other versions and flags add or omit fields. Without them no record is smaller than this.
  const bool is_plain = GetVersion() == 0 && !HasFlag(~kUsesSubsamples);
  if (is_plain && (sample_count_ == 0 || !in.Holds(sample_count_, GetSubsampleCountSize()))) return;
  Bytes bytes = in.GetRest();
  if (InterpretRecords(bytes)) return;
  // A failed attempt may already have stored some records, which must not stay beside the raw
  // bytes.
  records_.clear();
  subsamples_.clear();
  uninterpreted_ = std::move(bytes);
}

void CSampleEncryptionAtom::WriteFields(BoxWriter& out) {
  out(sample_count_);
  if (uninterpreted_) return out.Raw(*uninterpreted_);
  for (const Record& record : records_) {
    const Sample sample = ToSample(record);
    out.Raw(sample.iv);
    if (!HasFlag(kUsesSubsamples)) continue;
    out(record.subsample_count);
    for (const Subsample& subsample : sample.subsamples) {
      out(subsample.bytes_of_clear_data, subsample.bytes_of_protected_data);
    }
  }
}

// Whether `bytes` are exactly the records. Any byte left over means another IV size.
bool CSampleEncryptionAtom::InterpretRecords(ByteView bytes) {
  // With 8-byte IVs and subsamples this is 8 + 2 = 10 bytes.
  const size_t smallest_record = iv_size_ + GetSubsampleCountSize();
  if (smallest_record == 0) return false;  // Nothing would bound the count.
  CMP4BaseStream stream(bytes);
  BoxReader in(stream, bytes.size());
  in.List(records_, sample_count_, smallest_record,
          [&](Record& record) { ReadRecord(in, record); });
  // Two records of 8-byte IVs without subsamples fill 16 bytes; if 32 came, 16 are left over and
  // the attempt fails.
  return in.IsOk() && in.GetBytesLeft() == 0;
}

void CSampleEncryptionAtom::ReadRecord(BoxReader& in, Record& record) {
  in.Raw(std::span(record.iv).first(iv_size_));
  // An index stays valid when the shared vector grows, unlike a pointer or span.
  record.first_subsample = subsamples_.size();
  if (HasFlag(kUsesSubsamples)) in(record.subsample_count);
  for (uint16_t i = 0; i < record.subsample_count && in.IsOk(); ++i) {
    // Braces evaluate from left to right, so the clear count is read before the protected one.
    subsamples_.push_back({in.Get<uint16_t>(), in.Get<uint32_t>()});
  }
}

CSampleEncryptionAtom::Sample CSampleEncryptionAtom::ToSample(const Record& record) const {
  // The IV is a view into `record`, so callers must pass the stored record and not a temporary
  // copy.
  return {std::span(record.iv).first(iv_size_),
          std::span(subsamples_).subspan(record.first_subsample, record.subsample_count)};
}
