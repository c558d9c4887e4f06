#pragma once

#include "boxes/entries/stream_description.h"
#include "boxes/field_atom.h"

// Values of objectTypeIndication (ISO/IEC 14496-1, 7.2.6.6.2).
namespace ObjectType {
constexpr uint8_t kNone = 0x00;  // The writer's mark for uncompressed audio.
constexpr uint8_t kSystemsV1 = 0x01;
constexpr uint8_t kSystemsV2 = 0x02;
constexpr uint8_t kMpeg4Visual = 0x20;
constexpr uint8_t kMpeg4Audio = 0x40;
constexpr uint8_t kMpeg2VideoMain = 0x61;
constexpr uint8_t kMpeg2AacMain = 0x66;
constexpr uint8_t kMpeg2AacLowComplexity = 0x67;
constexpr uint8_t kMpeg2AacScalable = 0x68;
constexpr uint8_t kMpeg2Audio = 0x69;
constexpr uint8_t kMpeg1Audio = 0x6B;
}  // namespace ObjectType

// What the decoder-specific information of an "esds" tells of its stream; 0 where it says nothing.
struct ElementaryStreamFormat {
  uint8_t profile = 0;
  uint8_t level = 0;
  uint32_t rate = 0;  // The sampling rate of audio, or a time scale for video.

  uint32_t width = 0;
  uint32_t height = 0;
  // For MPEG-2 video this is the aspect of the display instead, as height to width.
  uint16_t pixel_aspect_x = 0;
  uint16_t pixel_aspect_y = 0;
  bool is_interlaced = false;

  uint32_t channel_count = 0;
  uint32_t sample_size = 0;  // In bits; for MPEG audio the length of a frame in bytes.
  // AAC whose configuration signals SBR: the rate and channels are those that decoders put out,
  // whatever a sample entry says.
  bool has_signalled_sbr = false;
};

// "esds" (ISO/IEC 14496-14, 5.6): the ES_Descriptor of an MPEG stream (ISO/IEC 14496-1, 7.2.6.5).
class CMP4ESDAtom final : public CMP4FullAtom {
 public:
  CMP4ESDAtom() : CMP4FullAtom("esds"_4cc) {}

  // Prepares the box for writing. `media_kind` is "soun", "vide", "odsm" or "sdsm"; `format` tells
  // what audio of the object types kNone and kMpeg4Audio is: "aac ", "ac-3", or else uncompressed.
  Status BuildFromStream(const StreamDescription& stream, FourCC media_kind, uint8_t object_type,
                         FourCC format);
  // A box without one of those media kinds, such as one that was read, gives kSizeMismatch.
  Status Write(CMP4BaseStream& stream) override;

  ByteView GetDecoderSpecificInfo() const { return decoder_specific_info_; }
  const ElementaryStreamFormat& GetFormat() const { return format_; }
  uint32_t GetRate() const { return format_.rate; }

  uint16_t GetEsId() const { return es_id_; }
  uint16_t GetDependsOnEsId() const { return depends_on_es_id_; }
  uint16_t GetOcrEsId() const { return ocr_es_id_; }
  uint8_t GetStreamPriority() const { return stream_priority_; }
  uint8_t GetObjectTypeIndication() const { return object_type_; }
  uint8_t GetStreamType() const { return stream_type_; }
  bool IsUpStream() const { return is_up_stream_; }
  uint32_t GetBufferSizeDB() const { return buffer_size_db_; }
  void SetBufferSizeDB(uint32_t size) { buffer_size_db_ = size; }
  uint32_t GetMaxBitrate() const { return max_bitrate_; }
  void SetMaxBitrate(uint32_t bitrate) { max_bitrate_ = bitrate; }
  uint32_t GetAvgBitrate() const { return avg_bitrate_; }
  void SetAvgBitrate(uint32_t bitrate) { avg_bitrate_ = bitrate; }

  // The expandable length of ISO/IEC 14496-1, 8.3.3. It is always written as four bytes.
  static uint32_t ReadDescriptorLength(BoxReader& in);
  static void WriteDescriptorLength(BoxWriter& out, uint32_t length);

 private:
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;
  void ReadStreamFields(BoxReader& in);
  void ReadDecoderConfig(BoxReader& in);

  void AnalyseDecoderSpecificInfo();
  Status AnalyseAudioStream(const StreamDescription& stream, FourCC format);
  Status AnalyseAacStream(const StreamDescription& stream);
  void AnalyseAudioSpecificConfig();
  Status AnalyseVisualObjectLayer(const StreamDescription* stream);
  Status AnalyseMPEG2Video();
  Status AnalyseMPEGAudio();
  Status AnalyseAc3FormatRecord();
  Status AnalysePcmFormatRecord(FourCC format);

  FourCC media_kind_ = 0;
  uint16_t es_id_ = 0;
  uint16_t depends_on_es_id_ = 0;
  uint16_t ocr_es_id_ = 0;
  uint8_t stream_priority_ = 0;
  uint8_t object_type_ = 0;
  uint8_t stream_type_ = 0;
  bool is_up_stream_ = false;
  uint32_t buffer_size_db_ = 0;
  uint32_t max_bitrate_ = 0;
  uint32_t avg_bitrate_ = 0;
  Bytes decoder_specific_info_;
  ElementaryStreamFormat format_;
};
