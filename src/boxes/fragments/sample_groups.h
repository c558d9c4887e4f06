#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "boxes/field_atom.h"
#include "boxes/fragments/encryption_parameters.h"

// What the samples of one group have in common (ISO/IEC 14496-12, 8.9.3).
class SampleGroupEntry {
 public:
  virtual ~SampleGroupEntry() = default;

  Status Read(CMP4BaseStream& stream);
  Status Write(CMP4BaseStream& stream);
  virtual void Fields(BoxIo& io) = 0;
  virtual uint32_t GetSize() const = 0;
  virtual bool Equals(const SampleGroupEntry& other) const = 0;
};

// A "seig" entry (ISO/IEC 23001-7, 6): how the samples of a group are encrypted.
class CencSampleEncryptionInformationGroupEntry final : public SampleGroupEntry {
 public:
  explicit CencSampleEncryptionInformationGroupEntry(const EncryptionParameters& parameters = {})
      : parameters_(parameters) {}

  const EncryptionParameters& GetParameters() const { return parameters_; }

  void Fields(BoxIo& io) override { parameters_.Fields(io); }
  uint32_t GetSize() const override { return EncryptionParameters::kSize; }
  bool Equals(const SampleGroupEntry& other) const override;

 private:
  EncryptionParameters parameters_;
};

// "sgpd" (ISO/IEC 14496-12, 8.9.3): the descriptions of the groups of one type. Only plain "seig"
// entries are interpreted and held; any others are written back as they came.
class SampleGroupDescription final : public CMP4FullAtom {
 public:
  SampleGroupDescription() : CMP4FullAtom("sgpd"_4cc) {}

  FourCC GetGroupingType() const { return grouping_type_; }
  void SetGroupingType(FourCC type) { grouping_type_ = type; }
  uint32_t GetDefaultLength() const { return default_length_; }
  void SetDefaultLength(uint32_t length);

  size_t GetEntryCount() const { return entries_.size(); }
  const SampleGroupEntry* GetEntry(size_t index) const {
    return index < entries_.size() ? entries_[index].get() : nullptr;
  }
  // The index of the first entry that equals `entry`, which is added if there is none. Nothing can
  // be added to entries that are not interpreted.
  std::optional<size_t> FindOrAddEntry(std::unique_ptr<SampleGroupEntry> entry);

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;
  void TypeFields(BoxIo& io);
  bool HasEntryLengths() const { return GetVersion() == 1 && default_length_ == 0; }
  bool InterpretEntries(ByteView bytes, uint32_t count);
  bool IsWellFormed(ByteView bytes, uint32_t count) const;

  FourCC grouping_type_ = 0;
  uint32_t default_length_ = 0;
  std::vector<std::unique_ptr<SampleGroupEntry>> entries_;
  uint32_t uninterpreted_count_ = 0;
  std::optional<Bytes> uninterpreted_;
};

// "sbgp" (ISO/IEC 14496-12, 8.9.2): the group of each sample.
class SampleToGroup final : public CMP4FullAtom {
 public:
  struct Run {
    uint32_t sample_count = 0;
    uint32_t group_description_index = 0;

    bool operator==(const Run&) const = default;
  };

  SampleToGroup() : CMP4FullAtom("sbgp"_4cc) {}

  FourCC GetGroupingType() const { return grouping_type_; }
  void SetGroupingType(FourCC type) { grouping_type_ = type; }
  uint32_t GetGroupingTypeParameter() const { return grouping_type_parameter_; }
  const std::vector<Run>& GetRuns() const { return runs_; }
  void AddRun(const Run& run) { runs_.push_back(run); }

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;
  void TypeFields(BoxIo& io);

  FourCC grouping_type_ = 0;
  uint32_t grouping_type_parameter_ = 0;
  std::vector<Run> runs_;
};
