#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "boxes/entries/formats.h"
#include "boxes/entries/sample_entry.h"
#include "boxes/field_atom.h"

class CAC3SpecificBoxAtom;
class CAMRSpecificBoxAtom;
class CDTSSpecificBoxAtom;
class CEC3SpecificBoxAtom;
class CH263SpecificBoxAtom;
class CH264SpecificBoxAtom;
class CHEVCConfigurationAtom;
class CMJ2SpecificBoxAtom;
class CMP4ESDAtom;
struct StreamDescription;
namespace SPL_AC3 {
class AC3StreamDescriptor;
}

// What some codecs need for their sample entry besides the stream description.
struct SampleEntryExtra {
  const SPL_AC3::AC3StreamDescriptor* ac3_frame = nullptr;  // The first frame, parsed.
  ByteView h263_configuration;  // Takes the place of the stream description's.
};

// "stsd" (ISO/IEC 14496-12, 8.5.2): the sample entries of a track and their decoder configurations.
//
// The layout of an entry depends on the kind of the track, which other boxes tell. Read therefore
// only keeps the body, and ParseEntries makes sense of it. A box that was read is written back as
// it came, until AddEntry replaces its entries.
class CMP4SampleDescriptionAtom final : public CMP4FullAtom {
 public:
  struct EntryKind {
    FourCC handler = 0;
    FourCC entry_type = 0;
  };

  CMP4SampleDescriptionAtom() : CMP4FullAtom("stsd"_4cc) {}

  // Entries of a kind other than "vide", "soun", "subt" and "tmcd" give kNotSupported. The body is
  // parsed only once: later calls repeat the result, or give kNotSupported for another kind.
  Status ParseEntries(FourCC media_kind);

  FourCC GetMediaKind() const { return media_kind_; }
  FourCC GetEntryType() const { return entry_type_; }  // Of the entry that AddEntry built.
  // As the box states it, so that entries that were not retained count too.
  uint32_t GetEntryCount() const { return entry_count_; }
  // `position` counts the retained entries from 1.
  const SampleEntryRecord* GetEntry(uint32_t position) const {
    return position >= 1 && position <= entries_.size() ? &entries_[position - 1] : nullptr;
  }

  // `index` counts the configuration boxes of all entries from 1. Empty if there is none.
  ByteView GetDecoderSpecificInfo(uint32_t index) const;
  ByteView GetConfigurationRecord(uint32_t index) const;
  size_t GetConfigurationCount() const { return configurations_.size(); }
  // The configuration box of class Box that was made last, or null.
  template <class Box>
  Box* GetLatest() const {
    return std::get<Box*>(latest_);
  }

  uint32_t GetAverageBitrate() const;
  uint32_t GetRate() const;

  static bool IsPcmFormat(FourCC format) { return IsLinearPcmFormat(format); }
  static FourCC GetProtectedEntryType(FourCC handler);
  static std::optional<EntryKind> MapCodec(FourCC codec);

  // Makes the one entry that describes `stream`, and its configuration box.
  Status AddEntry(const StreamDescription& stream, const SampleEntryExtra& extra = {});
  // Makes the entry for the configuration at hand, a protected one if the settings ask for that.
  Status ProtectEntry(const StreamDescription& stream);
  void FillVisualEntry(SampleEntryRecord& entry) const;
  void FillAudioEntry(SampleEntryRecord& entry) const;
  void SetBitrates(uint32_t average, uint32_t maximum);
  void SetBufferSizeDB(uint32_t size);
  void SetRate(uint32_t rate);
  void SetDimensions(uint16_t width, uint16_t height);

 private:
  class EntryReader;

  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;

  void Reset(EntryKind kind);
  void ClearEntries();
  Status ReadEntries(ByteView data);

  Status BuildConfiguration(const StreamDescription& stream, const SampleEntryExtra& extra);
  Status BuildAmrConfiguration(const StreamDescription& stream);
  Status BuildAc3Configuration(const StreamDescription& stream,
                               const SPL_AC3::AC3StreamDescriptor* frame);
  Status BuildEsDescriptor(const StreamDescription& stream);
  // Unless `fill(box)` fails, a new Box becomes the only configuration.
  template <class Box, class Fill>
  Status ReplaceConfiguration(EntryKind kind, Fill fill);
  Status BuildProtection();

  CMP4BaseAtom* GetConfigurationToWrite() const;
  void WriteEntry(BoxWriter& out, SampleEntryRecord entry) const;

  std::optional<Bytes> body_;
  std::optional<Status> parse_result_;
  uint32_t entry_count_ = 0;
  FourCC media_kind_ = 0;
  std::vector<SampleEntryRecord> entries_;
  std::vector<std::unique_ptr<CMP4BaseAtom>> configurations_;
  std::tuple<CMP4ESDAtom*, CH264SpecificBoxAtom*, CH263SpecificBoxAtom*, CAMRSpecificBoxAtom*,
             CMJ2SpecificBoxAtom*, CAC3SpecificBoxAtom*, CEC3SpecificBoxAtom*, CDTSSpecificBoxAtom*,
             CHEVCConfigurationAtom*>
      latest_;

  // Of the entry that is built for writing.
  FourCC entry_type_ = 0;
  std::unique_ptr<CMP4BaseAtom> unlisted_configuration_;  // One that no index leads to.
  std::unique_ptr<CMP4BaseAtom> protection_;
  std::string subtitle_strings_;  // Each with its NUL.
};
