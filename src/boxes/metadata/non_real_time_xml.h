#pragma once

#include <array>
#include <ctime>
#include <string>

#include "boxes/field_atom.h"

class CMP4SampleDescriptionAtom;

// An "xml " box with a NonRealTimeMeta document, which describes a clip: its identifier, duration,
// timecode, date and formats. A writer sets the values and then builds the elements that it wants;
// building one again replaces it. A box that was read holds no document.
class CMP4XMLAtom final : public CMP4FullAtom {
 public:
  using Umid = std::array<uint8_t, 32>;  // A basic UMID of SMPTE 330M.

  struct Timecode {
    bool is_drop_frame = false;
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
    uint32_t frames = 0;

    bool operator==(const Timecode&) const = default;
  };

  CMP4XMLAtom() : CMP4FullAtom("xml "_4cc) {}

  const Umid& GetUmid() const { return umid_; }
  void SetUmid(const Umid& umid);
  void GenerateUmid();
  void SetCreationTime(std::time_t time) { creation_time_ = time; }
  void SetDropFrame(bool is_drop_frame) { is_drop_frame_ = is_drop_frame; }
  // Has timecodes count every frame also at 50 frames per second and more, not every other one.
  void SetCountsEveryFrame(bool every_frame) { counts_every_frame_ = every_frame; }
  void SetStartFrame(uint32_t frame) { start_frame_ = frame; }
  void SetDurationInFrames(uint32_t frames) { duration_in_frames_ = frames; }

  // The last update, the target material, the creation date and the recording mode. Generates a
  // UMID if there is none.
  void BuildHeaderElements();
  void SetLastUpdate();  // To now.
  void BuildTargetMaterial();
  void BuildCreationDate();
  void BuildRecordingMode();
  void SetDuration(int32_t frames);
  void BuildTypicalUbit();
  // These describe the latest "esds" of `description`. Without one the element is left out.
  void BuildVideoFormat(const CMP4SampleDescriptionAtom& description);
  void BuildAudioFormat(const CMP4SampleDescriptionAtom& description);
  void BuildLtcChangeTable(const CMP4SampleDescriptionAtom& description);
  // These tables are not part of the document.
  void BuildBodyUmidTables();
  const std::string& GetBodyUmidTables() const { return body_umid_tables_; }

  // Both go by the frame rate that BuildLtcChangeTable has found. The first returns the whole
  // seconds, and gives zeros if there is no rate.
  uint32_t FramesToTimecode(Timecode* timecode, uint32_t frame_count) const;
  Timecode FramesToDropFrameTimecode(uint32_t frame_count) const;

 private:
  void ReadFields(BoxReader& /*in*/) override { has_document_ = false; }
  void WriteFields(BoxWriter& out) override;
  bool CountsFramePairs() const { return is_half_step_ && !counts_every_frame_; }
  uint32_t GetTimecodeRate() const;
  std::string FormatTimecode(uint32_t frame_count) const;

  bool has_document_ = true;
  std::string last_update_;
  std::string target_material_;
  std::string duration_;
  std::string ltc_change_table_;
  std::string creation_date_;
  std::string typical_ubit_;
  std::string video_format_;
  std::string audio_format_;
  std::string recording_mode_;
  std::string body_umid_tables_;

  Umid umid_{};
  std::string umid_text_;
  std::time_t creation_time_ = 0;
  bool is_drop_frame_ = false;
  bool counts_every_frame_ = false;
  bool is_half_step_ = false;  // The timecode runs at half the frame rate.
  uint32_t frames_per_1000_s_ = 0;
  uint32_t start_frame_ = 0;
  uint32_t duration_in_frames_ = 0;
};
