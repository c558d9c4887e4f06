#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "boxes/field_atom.h"

// "senc" (ISO/IEC 23001-7, 7.2): each sample's initialisation vector and protected ranges.
//
// The box does not say how long its vectors are. Records that the IV size set here does not fit
// are not interpreted, and are written back as they came. So is a layout of another version or with
// other flags, whose first word need not even be the sample count.
class CSampleEncryptionAtom final : public CMP4FullAtom {
 public:
  struct Subsample {
    uint16_t bytes_of_clear_data = 0;
    uint32_t bytes_of_protected_data = 0;

    bool operator==(const Subsample&) const = default;
  };
  // Valid until the box changes.
  struct Sample {
    ByteView iv;
    std::span<const Subsample> subsamples;
  };

  CSampleEncryptionAtom() : CMP4FullAtom("senc"_4cc) {}

  uint8_t GetIVSize() const { return iv_size_; }
  Status SetIVSize(uint32_t size);  // 0, 8 or 16.

  bool IsInterpreted() const { return !uninterpreted_; }
  uint32_t GetSampleCount() const { return sample_count_; }
  std::optional<Sample> GetSample(size_t index) const;
  // Takes as many bytes of `iv` as the IV size says.
  Status AddSample(ByteView iv, std::span<const Subsample> subsamples = {});

 private:
  static constexpr uint32_t kUsesSubsamples = 0x2;

  struct Record {
    std::array<uint8_t, 16> iv{};
    size_t first_subsample = 0;
    uint16_t subsample_count = 0;
  };

  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;
  bool InterpretRecords(ByteView bytes);
  void ReadRecord(BoxReader& in, Record& record);
  size_t GetSubsampleCountSize() const { return HasFlag(kUsesSubsamples) ? sizeof(uint16_t) : 0; }
  Sample ToSample(const Record& record) const;

  uint8_t iv_size_ = 8;
  uint32_t sample_count_ = 0;
  std::vector<Record> records_;
  std::vector<Subsample> subsamples_;  // Of all records.
  std::optional<Bytes> uninterpreted_;
};
