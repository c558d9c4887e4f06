/*
 * Writes the sample description, either as the raw body that was read or from the entries. Each
 * entry goes through WriteEntry twice, first into a measuring writer for its size and then into
 * the real one, so both passes must put out the same bytes.
 */
#include <limits>

#include "boxes/entries/dts_configuration.h"
#include "boxes/entries/es_descriptor.h"
#include "boxes/entries/sample_description.h"

namespace {

constexpr uint64_t kTimecodePadding = 3;

// The "uuid" box that tells some players that they can play an AVC entry.
class AvcMarkAtom final : public CMP4FieldAtom {
 public:
  AvcMarkAtom() : CMP4FieldAtom("uuid"_4cc) {
    SetExtendedType({0x6B, 0x68, 0x40, 0xF2, 0x5F, 0x24, 0x4F, 0xC5, 0xBA, 0x39, 0xA5, 0x1B, 0xCF,
                     0x03, 0x23, 0xF3});
  }

 private:
  void WriteFields(BoxWriter& out) override { out(uint32_t{1}); }
};

// 0 sends a reader to the extension of version 2, or to the configuration, for the rate.
float GetStatedSoundRate(const SampleEntryRecord& entry, const CDTSSpecificBoxAtom* dts) {
  if (entry.version == 2) return 0;
  if (dts) return static_cast<float>(dts->GetBaseSamplingRate());
  // The integer part of a 16.16 field ends at 65535, so 48000 is stated as it is and 96000 becomes
  // 0.
  return entry.rate <= SampleEntryRecord::kLargestStatedRate ? entry.rate : 0;
}

}  // namespace

void CMP4SampleDescriptionAtom::WriteFields(BoxWriter& out) {
  if (body_) return out.Raw(*body_);
  out(entry_count_);
  for (SampleEntryRecord& entry : entries_) {
    BoxWriter measure;
    WriteEntry(measure, entry);
    // The stated size includes its own four bytes. The sum has 64 bits so that the check below
    // sees an overflow before the cast cuts it off.
    const uint64_t size = sizeof entry.size + measure.GetByteCount();
    if (size > std::numeric_limits<uint32_t>::max()) out.Check(Status::kSizeMismatch);
    entry.size = static_cast<uint32_t>(size);
    out(entry.size);
    WriteEntry(out, entry);
  }
}

// The entry comes by value, since the rate stated in the file may be 0 while the record must keep
// the real one.
void CMP4SampleDescriptionAtom::WriteEntry(BoxWriter& out, SampleEntryRecord entry) const {
  if (media_kind_ == "soun"_4cc) {
    entry.rate = GetStatedSoundRate(entry, GetLatest<CDTSSpecificBoxAtom>());
  }
  BoxIo io(out);
  SampleEntryFields(io, media_kind_, entry);
  if (media_kind_ == "tmcd"_4cc) out.Zeros(kTimecodePadding);
  if (media_kind_ == "sthd"_4cc) out.Text(subtitle_strings_);
  if (protection_) out.Child(*protection_);

  CMP4BaseAtom* configuration = GetConfigurationToWrite();
  if (!configuration) return;
  out.Child(*configuration);
  if (configuration->GetType() == "avcC"_4cc && GetSettings().mark_avc_entries) {
    AvcMarkAtom mark;
    out.Child(mark);
  }
}

CMP4BaseAtom* CMP4SampleDescriptionAtom::GetConfigurationToWrite() const {
  // Only the first configuration is written. The unlisted one stands in for an empty list and may
  // itself be null, in which case WriteEntry adds no box.
  CMP4BaseAtom* configuration =
      configurations_.empty() ? unlisted_configuration_.get() : configurations_.front().get();
  const bool omits_esds = GetSettings().recorder_profile && media_kind_ == "soun"_4cc;
  return omits_esds && configuration == GetLatest<CMP4ESDAtom>() ? nullptr : configuration;
}
