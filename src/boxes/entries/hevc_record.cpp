#include "boxes/entries/hevc_record.h"

#include "spl/bitstream_reader.h"
#include "spl/bitstream_writer.h"
#include "spl/h264/scanner.h"

namespace {

constexpr size_t kFieldsSize = 23;
constexpr uint8_t kArrayCompleteFlag = 0x80;
constexpr uint8_t kArrayReservedBit = 0x40;
constexpr uint8_t kArrayTypeMask = 0x3F;

// Calls `field(value, bit_count)` and `fixed(bits, bit_count)` in the order of the record.
template <class Record, class Field, class Fixed>
void RecordFields(Record& record, Field field, Fixed fixed) {
  field(record.configuration_version, 8);
  field(record.general.general_profile_space, 2);
  field(record.general.general_tier_flag, 1);
  field(record.general.general_profile_idc, 5);
  field(record.general.general_profile_compatibility_flags, 32);
  field(record.general.general_progressive_source_flag, 1);
  field(record.general.general_interlaced_source_flag, 1);
  field(record.general.general_non_packed_constraint_flag, 1);
  field(record.general.general_frame_only_constraint_flag, 1);
  fixed(0, 44);
  field(record.general.general_level_idc, 8);
  fixed(0b1111, 4);
  field(record.min_spatial_segmentation_idc, 12);
  fixed(0b111111, 6);
  field(record.parallelism_type, 2);
  fixed(0b111111, 6);
  field(record.chroma_format, 2);
  fixed(0b11111, 5);
  field(record.bit_depth_luma_minus8, 3);
  fixed(0b11111, 5);
  field(record.bit_depth_chroma_minus8, 3);
  field(record.avg_frame_rate, 16);
  field(record.constant_frame_rate, 2);
  field(record.num_temporal_layers, 3);
  field(record.temporal_id_nested, 1);
  field(record.length_size_minus_one, 2);
  field(record.num_of_arrays, 8);
}

void ReadArray(BoxReader& record, HEVCRecordUnits& units) {
  const size_t kind = (record.Get<uint8_t>() & kArrayTypeMask) - size_t{SPL_HEVC::kVps};
  NalUnitList array;
  ReadRecordUnits(record, record.Get<uint16_t>(), array);
  for (const ByteView unit : array) {
    units.all.push_back(unit);
    if (kind < units.parameter_sets.size()) units.parameter_sets[kind].push_back(unit);
  }
}

}  // namespace

Bytes HEVCRecordUnits::ConvertParameterSets() const {
  Bytes converted;
  for (const NalUnitList& sets : parameter_sets) AppendWithStartCodes(converted, sets);
  return converted;
}

Status HEVCDecoderConfigurationRecord::Parse(BoxReader& record, HEVCRecordUnits& units) {
  std::array<uint8_t, kFieldsSize> bytes{};
  record.Raw(bytes);
  SPL::BitstreamReader bits(bytes);
  RecordFields(
      *this,
      [&]<class T>(T& value, uint8_t count) { value = static_cast<T>(bits.ReadBits(count)); },
      [&](uint64_t /*value*/, uint8_t count) { bits.SkipBits(count); });
  for (int i = 0; i < num_of_arrays; ++i) ReadArray(record, units);
  if (!record.IsOk()) return Status::kMalformed;

  Bytes start_code_form;
  AppendWithStartCodes(start_code_form, units.all);
  StoreUnits(start_code_form);
  return Status::kOk;
}

void HEVCDecoderConfigurationRecord::StoreUnits(ByteView data) {
  SPL_HEVC::DetectorStateMachine(stored_units).Scan(data, /*flush=*/true);
}

Bytes HEVCDecoderConfigurationRecord::WriteFields() const {
  Bytes bytes(kFieldsSize);
  SPL::BitstreamWriter bits(bytes);
  const auto put = [&](uint64_t value, uint8_t count) { bits.PutBits(value, count); };
  RecordFields(*this, put, put);
  return bytes;
}

std::optional<Bytes> BuildHEVCNalUnitArray(ByteView data, uint8_t type, bool is_complete) {
  SPL_HEVC::THEVCHdrNU header;
  for (const ByteView piece : SPL_H264::SplitNalUnits(data)) {
    if (!header.Parse(piece)) break;
    if (header.nal_unit_type != type) continue;
    const ByteView unit = SPL_H264::WithoutStartCode(piece);
    if (!FitsIntoRecord(unit)) break;
    const uint8_t head = (is_complete ? kArrayCompleteFlag : 0) | kArrayReservedBit | type;
    Bytes array = {head, 0, 1};  // numNalus is 1.
    AppendWithLengths(array, std::array{unit}, kRecordLengthSize);
    return array;
  }
  return std::nullopt;
}
