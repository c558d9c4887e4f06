/*
 * Composes the clip's document from ready pieces of text, one string for each element, which
 * WriteFields joins in a fixed order whatever the order in which they were built. An element that
 * was not built is an empty string and leaves no trace. Building copies the current values into
 * the text, so the UMID, times, start frame and durations have to be set first; a later change
 * shows only after building again. BuildLtcChangeTable also stores the frame rate and the half
 * step, on which all timecode arithmetic here depends.
 */
#include "boxes/metadata/non_real_time_xml.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "boxes/entries/es_descriptor.h"
#include "boxes/entries/sample_description.h"
#include "spl/mpeg_video/sequence_headers.h"

namespace {

using std::to_string;

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr std::string_view kRootStart =
    R"(<NonRealTimeMeta xmlns="urn:schemas-professionalDisc:nonRealTimeMeta:ver.1.20")"
    R"( xmlns:lib="urn:schemas-professionalDisc:lib:ver.1.20")"
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")";
constexpr std::string_view kClosing = "\r\n</NonRealTimeMeta>\r\n";

// The universal label, the length and the instance number; the material number follows.
constexpr std::array<uint8_t, 16> kUmidStart = {0x06, 0x0A, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x05,
                                                0x01, 0x01, 0x0D, 0x43, 0x13, 0x00, 0x00, 0x00};

// Rates are in frames per 1000 seconds, so that 29.97 is the whole number 29,970. A rate of 0
// marks the entry for a rate that is not in the table.
struct FrameRate {
  uint32_t frames_per_1000_s = 0;
  uint32_t timecode_fps = 30;
  bool is_half_step = false;
  const char* progressive_name = "";
  const char* interlaced_name = "";
};

constexpr uint32_t kRate50 = 50'000;
constexpr uint32_t kRate5994 = 59'940;

// The rates without names, such as 24,000, give an empty formatFps. At 50 and 59.94 both scans
// share the progressive name.
constexpr FrameRate kFrameRates[] = {
    {23'976, 24, false, "23.98p", "23.98p"},
    {24'000, 24, false},
    {25'000, 25, false, "25p", "50i"},
    {29'970, 30, false, "29.97p", "59.94i"},
    {30'000, 30, false},
    {kRate50, 25, true, "50p", "50p"},
    {kRate5994, 30, true, "59.94p", "59.94p"},
    {60'000, 30, true},
};

// Any other rate gives the defaults.
FrameRate FindFrameRate(uint32_t frames_per_1000_s) {
  const auto* found =
      std::ranges::find(kFrameRates, frames_per_1000_s, &FrameRate::frames_per_1000_s);
  return found == std::end(kFrameRates) ? FrameRate() : *found;
}

// Main profile at High or High 1440 level is required; then the frame size decides, and 1920 by
// 1080 needs High. At 1280 by 720 the bitrate has to equal the constant exactly: 18,300,001
// already gives the HD35 name, at either level. A format without a name still gets a text, so the
// attribute is not empty.
const char* NameVideoCodec(const CMP4ESDAtom& descriptor) {
  constexpr const char* kUnsupported = "UNSUPPORTED_FORMAT";
  constexpr uint32_t kConstant720Bitrate = 18'300'000;
  const ElementaryStreamFormat& format = descriptor.GetFormat();
  const auto level = static_cast<SPL_VES::Level>(format.level);
  const bool is_high = level == SPL_VES::Level::kHigh;
  if (static_cast<SPL_VES::Profile>(format.profile) != SPL_VES::Profile::kMain) return kUnsupported;
  if (!is_high && level != SPL_VES::Level::kHigh1440) return kUnsupported;

  if (format.width == 1920 && format.height == 1080 && is_high) return "MPEG2HD35_1920_1080_MP@HL";
  if (format.width == 1440 && format.height == 1080) {
    return is_high ? "MPEG2HD35_1440_1080_MP@HL" : "MPEG2HD25CBR_1440_1080_MP@H-14";
  }
  if (format.width != 1280 || format.height != 720) return kUnsupported;
  if (descriptor.GetMaxBitrate() != kConstant720Bitrate) return "MPEG2HD35_1280_720_MP@HL";
  return is_high ? "MPEG2HD18.3CBR_1280_720_MP@HL" : "MPEG2HD18.3CBR_1280_720_MP@H-14";
}

// No value needs escaping: all are numbers or fixed names.
std::string Attribute(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + value + "\"";
}

std::string Line(const std::string& text) { return "\r\n\t" + text; }
std::string InnerLine(const std::string& text) { return "\r\n\t\t" + text; }

// The mask lets callers pass a whole byte to get its low digit.
char HexDigit(uint32_t value) { return "0123456789ABCDEF"[value & 0xF]; }

// ISO 8601, in local time.
std::string FormatTime(std::time_t time) {
  std::tm local{};
  // localtime_r need not read the time zone settings itself, as localtime does.
  tzset();
  if (!localtime_r(&time, &local)) return {};
  // The sign is printed apart from the digits, so the offset is made positive first: -12,600
  // seconds become 210 minutes and print as -03:30.
  const int offset_minutes = static_cast<int>(std::abs(local.tm_gmtoff) / 60);
  std::array<char, 96> text{};
  std::snprintf(text.data(), text.size(), "%4ld-%02d-%02dT%02d:%02d:%02d%s%02d:%02d",
                local.tm_year + 1900L, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, local.tm_gmtoff < 0 ? "-" : "+", offset_minutes / 60,
                offset_minutes % 60);
  return text.data();
}

}  // namespace

// Keeps the bytes and their 64 hexadecimal digits in step; the elements print the digits.
void CMP4XMLAtom::SetUmid(const Umid& umid) {
  umid_ = umid;
  umid_text_.clear();
  for (const uint8_t byte : umid) umid_text_ += {HexDigit(byte >> 4), HexDigit(byte)};
}

void CMP4XMLAtom::GenerateUmid() {
  Umid umid{};
  std::ranges::copy(kUmidStart, umid.begin());
  // Four values of 1 to 65535, each in four bytes, least significant first.
  for (size_t at = kUmidStart.size(); at < umid.size(); at += 4) {
    // Scales a 31-bit random number, for which the product needs 64 bits. 0 gives 1 and
    // 2,147,483,647 gives 65,535, so no value is zero. The upper two bytes of each group stay 0
    // from the initialization.
    const uint64_t value = 1 + (static_cast<uint64_t>(std::rand()) * 65535 >> 31);
    umid[at] = static_cast<uint8_t>(value);
    umid[at + 1] = static_cast<uint8_t>(value >> 8);
  }
  SetUmid(umid);
}

void CMP4XMLAtom::BuildHeaderElements() {
  SetLastUpdate();
  // A first byte of 0 stands for no UMID, so one that was set with such a byte is replaced too.
  // This has to precede BuildTargetMaterial, which prints the digits.
  if (umid_[0] == 0) GenerateUmid();
  BuildTargetMaterial();
  BuildCreationDate();
  BuildRecordingMode();
}

void CMP4XMLAtom::SetLastUpdate() {
  last_update_ = Attribute("lastUpdate", FormatTime(std::time(nullptr)));
}

void CMP4XMLAtom::BuildTargetMaterial() {
  target_material_ = Line("<TargetMaterial" + Attribute("umidRef", umid_text_) + "/>");
}

// Without SetCreationTime this is time 0, the start of 1970 in UTC, shown in local time.
void CMP4XMLAtom::BuildCreationDate() {
  creation_date_ = Line("<CreationDate" + Attribute("value", FormatTime(creation_time_)) + "/>");
}

void CMP4XMLAtom::BuildRecordingMode() {
  recording_mode_ = Line(R"(<RecordingMode type="normal" cacheRec="false"/>)");
}

// Independent of SetDurationInFrames, which supplies the end of the timecode table; a writer that
// wants both has to call both.
void CMP4XMLAtom::SetDuration(int32_t frames) {
  duration_ = Line("<Duration" + Attribute("value", to_string(frames)) + "/>");
}

void CMP4XMLAtom::BuildTypicalUbit() {
  typical_ubit_ = Line(R"(<TypicalUbit value="0000000000000000"/>)") + Line("");
}

// The old element is cleared before the descriptor is looked up, so that a description without one
// does not leave the element of an earlier call behind.
void CMP4XMLAtom::BuildVideoFormat(const CMP4SampleDescriptionAtom& description) {
  video_format_.clear();
  const auto* descriptor = description.GetLatest<CMP4ESDAtom>();
  if (!descriptor) return;
  const ElementaryStreamFormat& format = descriptor->GetFormat();
  const FrameRate rate = FindFrameRate(format.rate);
  const char* fps = format.is_interlaced ? rate.interlaced_name : rate.progressive_name;
  const std::string aspect =
      to_string(format.pixel_aspect_y) + ":" + to_string(format.pixel_aspect_x);

  video_format_ = Line("<VideoFormat>") + InnerLine(R"(<VideoRecPort port="OTHERS"/>)");
  video_format_ += InnerLine("<VideoFrame" + Attribute("videoCodec", NameVideoCodec(*descriptor)) +
                             Attribute("formatFps", fps) + "/>");
  video_format_ += InnerLine("<VideoLayout" + Attribute("pixel", to_string(format.width)) +
                             Attribute("numOfVerticalLine", to_string(format.height)) +
                             Attribute("aspectRatio", aspect) + "/>");
  video_format_ += Line("</VideoFormat>");
}

// Writes one port for each channel, numbered from 1: two channels give CH1 and CH2. With none the
// element has no ports.
void CMP4XMLAtom::BuildAudioFormat(const CMP4SampleDescriptionAtom& description) {
  audio_format_.clear();
  const auto* descriptor = description.GetLatest<CMP4ESDAtom>();
  if (!descriptor) return;
  const uint32_t channel_count = descriptor->GetFormat().channel_count;
  audio_format_ = Line("<AudioFormat" + Attribute("numOfChannel", to_string(channel_count)) + ">");
  for (uint32_t i = 0; i < channel_count; ++i) {
    audio_format_ += InnerLine(R"(<AudioRecPort port="OTHERS" audioCodec="LPCM16")" +
                               Attribute("trackDst", "CH" + to_string(i + 1)) + "/>");
  }
  audio_format_ += Line("</AudioFormat>");
}

void CMP4XMLAtom::BuildLtcChangeTable(const CMP4SampleDescriptionAtom& description) {
  ltc_change_table_.clear();
  const auto* descriptor = description.GetLatest<CMP4ESDAtom>();
  if (!descriptor) return;
  // The rate and the half step must be stored before GetTimecodeRate and FormatTimecode run, since
  // both read the members. Without a descriptor the values of an earlier call remain.
  frames_per_1000_s_ = descriptor->GetRate();
  const FrameRate rate = FindFrameRate(frames_per_1000_s_);
  is_half_step_ = rate.is_half_step;
  // Drop-frame counting is turned off for an unlisted rate, and stays off until SetDropFrame is
  // called again.
  if (rate.frames_per_1000_s == 0) is_drop_frame_ = false;
  // A rate below 500 rounds to no frame numbers per second, and the table is left out.
  if (GetTimecodeRate() == 0) return;

  // Frame counts are relative to the clip, timecodes include the start frame. With a start of 100
  // and a duration of 50, the end has frameCount 50 and the timecode of frame 150.
  const auto change = [this](uint32_t frame, const char* status) {
    return InnerLine("<LtcChange" + Attribute("frameCount", to_string(frame)) +
                     Attribute("value", FormatTimecode(start_frame_ + frame)) +
                     Attribute("status", status) + "/>");
  };
  ltc_change_table_ = Line("<LtcChangeTable" + Attribute("tcFps", to_string(rate.timecode_fps)) +
                           Attribute("halfStep", is_half_step_ ? "true" : "false") + ">");
  ltc_change_table_ += change(0, "increment") + change(duration_in_frames_, "end");
  ltc_change_table_ += Line("</LtcChangeTable>");
}

// Does not generate a UMID, so one must have been set or generated before; otherwise the value is
// empty.
void CMP4XMLAtom::BuildBodyUmidTables() {
  body_umid_tables_ =
      R"(<BodyUmidBasicChangeTable><BodyUmidBasicChange frameCount="0")" +
      Attribute("value", umid_text_) +
      R"( status="start" /></BodyUmidBasicChangeTable>)"
      R"(<BodyUmidWhenChangeTable><BodyUmidWhenChange frameCount="0" status="none"/>)"
      R"(</BodyUmidWhenChangeTable>)"
      R"(<BodyUmidWhenChangeTable><BodyUmidWhereChange frameCount="0" status="none"/>)"
      R"(</BodyUmidWhenChangeTable>)"
      R"(<BodyUmidWhoChangeTable><BodyUmidWhoChange frameCount="0" status="none"/>)"
      R"(</BodyUmidWhoChangeTable>)";
}

// At 50 frames per second in pairs there are 25 numbers a second: frame 7553 becomes 3776, which
// is 151 seconds and 1 frame, or 00:02:31:01. The hours wrap at 24, but the seconds returned do
// not. `timecode` may be null.
uint32_t CMP4XMLAtom::FramesToTimecode(Timecode* timecode, uint32_t frame_count) const {
  const uint32_t fps = GetTimecodeRate();
  if (timecode) *timecode = {};
  if (fps == 0) return 0;
  const uint32_t count = CountsFramePairs() ? frame_count / 2 : frame_count;
  const uint32_t seconds = count / fps;
  if (timecode) {
    *timecode = {false, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, count % fps};
  }
  return seconds;
}

// SMPTE 12M: every minute but each tenth begins with frame number 2.
CMP4XMLAtom::Timecode CMP4XMLAtom::FramesToDropFrameTimecode(uint32_t frame_count) const {
  constexpr uint32_t kFps = 30;
  constexpr uint32_t kDropped = 2;
  constexpr uint32_t kFullMinute = 60 * kFps;
  constexpr uint32_t kShortMinute = kFullMinute - kDropped;
  // 1800 + 9 * 1798 = 17,982 frames, after which the pattern repeats.
  constexpr uint32_t kTenMinutes = kFullMinute + 9 * kShortMinute;

  const bool halves = CountsFramePairs() && frames_per_1000_s_ == kRate5994;
  const uint32_t count = halves ? frame_count / 2 : frame_count;
  uint32_t minutes = count / kTenMinutes * 10;
  uint32_t number = count % kTenMinutes;
  // The first minute of ten is a full one and needs no correction. Frame 1799 is 00:00:59:29;
  // frame 1800 falls into the next minute, where 2 is added, and becomes 00:01:00:02. Frame 17,982
  // is 00:10:00:00 without a skip.
  if (number >= kFullMinute) {
    minutes += 1 + (number - kFullMinute) / kShortMinute;
    number = kDropped + (number - kFullMinute) % kShortMinute;
  }
  return {true, minutes / 60 % 24, minutes % 60, number / kFps, number % kFps};
}

// The last update is an attribute of the root, so it has to stand between the unclosed start tag
// and its ">". After reading, nothing is written.
void CMP4XMLAtom::WriteFields(BoxWriter& out) {
  if (!has_document_) return;
  const std::string_view texts[] = {
      kDeclaration,  kRootStart,        last_update_,   ">",           target_material_,
      duration_,     ltc_change_table_, creation_date_, typical_ubit_, video_format_,
      audio_format_, recording_mode_,   kClosing};
  for (const std::string_view text : texts) out.Text(text);
}

// Frame numbers per second.
uint32_t CMP4XMLAtom::GetTimecodeRate() const {
  // Adding half the unit rounds to the nearest: 29,970 gives 30, and 59,940 in pairs also gives
  // 30.
  const uint64_t unit = CountsFramePairs() ? 2000 : 1000;
  return static_cast<uint32_t>((frames_per_1000_s_ + unit / 2) / unit);
}

// The digit pairs of SMPTE 12M, frames first, with the flags in the spare bits of the tens.
std::string CMP4XMLAtom::FormatTimecode(uint32_t frame_count) const {
  constexpr uint32_t kDropFrameFlag = 4;
  constexpr uint32_t kFieldMark = 8;
  Timecode timecode;
  if (is_drop_frame_) {
    timecode = FramesToDropFrameTimecode(frame_count);
  } else {
    FramesToTimecode(&timecode, frame_count);
  }
  // Both frames of a pair have the same number, and the mark tells the odd one apart. It goes to
  // the hours at exactly 50 frames per second and to the seconds above that: frame 3 at 50,
  // counted in pairs, is "01000080".
  const uint32_t mark = frame_count % 2 == 1 ? kFieldMark : 0;
  const auto pair = [](uint32_t value, uint32_t flag) {
    return std::string{HexDigit(value / 10 + flag), HexDigit(value % 10)};
  };
  return pair(timecode.frames, is_drop_frame_ ? kDropFrameFlag : 0) +
         pair(timecode.seconds, frames_per_1000_s_ > kRate50 ? mark : 0) +
         pair(timecode.minutes, 0) + pair(timecode.hours, frames_per_1000_s_ == kRate50 ? mark : 0);
}
