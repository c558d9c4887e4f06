/*
 * Works out the format, picture, rates, audio and timecode of a DV frame from flag bytes and
 * five-byte packs at fixed offsets near its start. AnalyseHeaderArea settles 50 or 60 Hz and hands
 * over to the high or standard definition branch. The order after that matters: the optional rate
 * pack adjusts what the branch has set, DeriveRates turns the adjusted codes into fractions, and
 * audio is described only if the rate pack has not ruled it out. The timecode comes last, because
 * its frame count depends on the final system rate.
 */
#include "spl/dv/frame_info.h"

#include <algorithm>

namespace SPL_DV {
namespace {

constexpr std::array<uint8_t, 3> kHeaderBlockId = {0x1F, 0x07, 0x00};

// The bytes of a frame for each 25 Mb/s.
constexpr uint32_t kChannelSize60Hz = 120'000;
constexpr uint32_t kChannelSize50Hz = 144'000;

// Bytes of the header block. DSF, TF1 and TF2 are the top bits of theirs.
constexpr size_t kDsfOffset = 3;
constexpr size_t kApplicationIdsOffset = 4;  // APT, AP1, AP2 and AP3.
constexpr size_t kTf1Offset = 5;
constexpr size_t kTf2Offset = 6;

struct PackPlace {
  size_t offset;
  uint8_t type;
};

constexpr PackPlace kVideoSource = {448, 0x60};
constexpr PackPlace kVideoSourceControl = {453, 0x61};
constexpr PackPlace kRecordedRate = {468, 0x64};
constexpr PackPlace kAudioSource = {483, 0x50};
constexpr uint8_t kTimecodePackType = 0x13;
constexpr std::array<size_t, 12> kSubcodePackOffsets = {86,  94,  102, 110, 118, 126,
                                                        166, 174, 182, 190, 198, 206};

// STYPE of the video source pack.
constexpr uint8_t kSignal25Mbps = 0x00;
constexpr uint8_t kSignal50Mbps = 0x04;
constexpr uint8_t kSignal1080 = 0x14;
constexpr uint8_t kSignal1035 = 0x15;
constexpr uint8_t kSignal720 = 0x18;

// By SMP of the audio source pack.
constexpr std::array<uint32_t, 3> kAudioSampleRates = {48000, 44100, 32000};

constexpr bool HasBit(uint8_t byte, int number) { return (byte >> number & 1) != 0; }
// Turns 0x25 into 2 * 10 + 5 = 25.
constexpr uint32_t FromBcd(uint8_t digits) { return (digits >> 4) * 10 + (digits & 0x0F); }
constexpr bool IsSingleRate(uint8_t code) { return code == 0x25 || code == 0x30; }
constexpr bool IsDoubleRate(uint8_t code) { return code == 0x50 || code == 0x60; }
constexpr uint8_t GetSingleRate(bool is_50_hz) { return is_50_hz ? 0x25 : 0x30; }

std::optional<Pack> FindPack(ByteView frame, PackPlace place) {
  Pack pack{};
  // The size test comes first, so that a frame too short for the pack gives no pack instead of a
  // read past its end.
  if (frame.size() < place.offset + pack.size() || frame[place.offset] != place.type) {
    return std::nullopt;
  }
  std::ranges::copy(frame.subspan(place.offset, pack.size()), pack.begin());
  return pack;
}

bool IsHighDefinition(uint8_t signal_type) {
  // Takes 0x14, 0x15 and 0x18, but also other values with these bits, which DescribeHighDefinition
  // then refuses.
  return HasBit(signal_type, 4) && !HasBit(signal_type, 1);
}

bool IsSmpte314M(ByteView frame) {
  return std::ranges::all_of(frame.subspan(kApplicationIdsOffset, 4),
                             [](uint8_t id) { return (id & 7) == 1; });
}

bool IsWidescreen(ByteView frame) {
  // Both bytes are read without looking for the pack, so the caller must first have found the
  // control pack, as AnalyseHeaderArea does.
  const int display_mode = frame[kVideoSourceControl.offset + 2] & 7;
  const int broadcast_system = frame[kVideoSourceControl.offset + 3] & 3;
  if (display_mode == 2) return broadcast_system == 0 || IsSmpte314M(frame);
  return display_mode >= 6 && broadcast_system == 1;
}

uint32_t CountDifChannels(Format format) {
  if (format == Format::kSmpte370M1080) return 4;
  return format == Format::kSmpte370M720 || format == Format::kSmpte314M50 ? 2 : 1;
}

bool HasValidChecksum(const Pack& pack) {
  // The sum wraps to 8 bits before the XOR: data of 0x10, 0x25 and 0x00 add up to 0x35 and need a
  // last byte of 0x60.
  return pack[4] == (static_cast<uint8_t>(pack[1] + pack[2] + pack[3]) ^ 0x55);
}

DVInfo::Timecode DecodeTimecode(const Pack& pack, uint32_t frames_per_second) {
  DVInfo::Timecode time = {.drop_frame = HasBit(pack[1], 6),
                           .hours = FromBcd(pack[4] & 0x3F),
                           .minutes = FromBcd(pack[3] & 0x7F),
                           .seconds = FromBcd(pack[2] & 0x7F),
                           .frames = FromBcd(pack[1] & 0x3F)};
  const uint32_t minutes = time.hours * 60 + time.minutes;
  const uint32_t seconds = minutes * 60 + time.seconds;
  // Drop-frame counting skips two frame numbers each minute except every tenth, so 00:01:00:02 is
  // 1800 + 2 - 2 = 1800 and 00:10:00:00 is 18000 - 18 = 17982.
  time.frame_count = time.drop_frame ? seconds * 30 + time.frames - 2 * (minutes - minutes / 10)
                                     : seconds * frames_per_second + time.frames;
  return time;
}

}  // namespace

bool DVInfo::IsHeaderBlock(ByteView bytes) {
  return bytes.size() >= kHeaderBlockId.size() &&
         std::ranges::equal(bytes.first(kHeaderBlockId.size()), kHeaderBlockId);
}

std::optional<Pack> DVInfo::GetAudioPack(ByteView frame, uint8_t type) {
  return FindPack(frame, {kAudioSource.offset, type});
}

std::optional<uint32_t> DVInfo::GetAudioSamplingRate(ByteView frame) {
  const std::optional<Pack> source = FindPack(frame, kAudioSource);
  // Finding the pack proves that the frame reaches past the flag byte, so the flag must be tested
  // second.
  if (!source || HasBit(frame[kTf1Offset], 7)) return std::nullopt;
  const size_t index = (*source)[4] >> 3 & 7;
  if (index >= kAudioSampleRates.size()) return std::nullopt;
  return kAudioSampleRates[index];
}

bool DVInfo::Parse(ByteView frame) {
  // Three bytes are enough to refuse foreign data at once; a shorter start counts as truncated,
  // since more bytes may still make it a frame.
  if (frame.size() >= kHeaderBlockId.size() && !IsHeaderBlock(frame)) return Rejected();
  // This minimum also covers the fixed offsets, which lets later steps index the frame directly.
  // Other formats have longer frames, so passing here does not prove that the whole frame is
  // present.
  if (frame.size() < kChannelSize60Hz) return Truncated();
  *this = {};
  if (!AnalyseHeaderArea(frame)) return Rejected();
  ReadTimecode(frame);
  return Parsed();
}

bool DVInfo::ReadTimecode(ByteView frame) {
  const bool is_50_hz = system_rate.code == 0x25 || system_rate.code == 0x50;
  // The first pack in table order wins. Without one, timecode keeps its former value.
  for (const size_t offset : kSubcodePackOffsets) {
    if (const std::optional<Pack> pack = FindPack(frame, {offset, kTimecodePackType})) {
      timecode = DecodeTimecode(*pack, is_50_hz ? 25 : 30);
      return true;
    }
  }
  return false;
}

bool DVInfo::AnalyseHeaderArea(ByteView frame) {
  if (HasBit(frame[kTf2Offset], 7)) return false;
  audio_present = !HasBit(frame[kTf1Offset], 7);
  scan_mode = ScanMode::kInterlaced;
  format = Format::kIec61834;

  const std::optional<Pack> source = FindPack(frame, kVideoSource);
  if (!source || !FindPack(frame, kVideoSourceControl)) return false;
  const bool is_50_hz = HasBit((*source)[3], 5);
  // The 50 Hz flag is stored twice, in the pack and in the header block, and a frame that
  // contradicts itself is refused.
  if (is_50_hz != HasBit(frame[kDsfOffset], 7)) return false;
  const uint8_t signal_type = (*source)[3] & 0x1F;
  const bool is_known = IsHighDefinition(signal_type)
                            ? DescribeHighDefinition(signal_type, is_50_hz)
                            : DescribeStandardDefinition(frame, signal_type, is_50_hz);
  if (!is_known) return false;
  // A 1080-line frame at 50 Hz has 4 * 144000 = 576000 bytes.
  frame_size = CountDifChannels(format) * (is_50_hz ? kChannelSize50Hz : kChannelSize60Hz);

  // This and the recorded code below stand if the rate pack is missing or fails its checksum.
  rate_denominator = is_50_hz ? 1 : 1001;
  recorded_rate.code = system_rate.code;
  const std::optional<Pack> rate = FindPack(frame, kRecordedRate);
  if (rate && HasValidChecksum(*rate)) ReadRatePack(*rate, is_50_hz);
  DeriveRates();
  if (audio_present) DescribeAudio(frame);
  return true;
}

bool DVInfo::DescribeHighDefinition(uint8_t signal_type, bool is_50_hz) {
  if (signal_type == kSignal1080 || signal_type == kSignal1035) {
    format = Format::kSmpte370M1080;
    width = 1920;
    height = 1080;
    scan_mode = ScanMode::kInterlacedHighDefinition;
    system_rate.code = GetSingleRate(is_50_hz);
  } else if (signal_type == kSignal720) {
    format = Format::kSmpte370M720;
    width = 1280;
    height = 720;
    scan_mode = ScanMode::kProgressive;
    system_rate.code = is_50_hz ? 0x50 : 0x60;
  } else {
    return false;
  }
  aspect_width = 16;
  aspect_height = 9;
  return true;
}

bool DVInfo::DescribeStandardDefinition(ByteView frame, uint8_t signal_type, bool is_50_hz) {
  width = 720;
  height = is_50_hz ? 576 : 480;
  system_rate.code = GetSingleRate(is_50_hz);
  if (signal_type == kSignal50Mbps) {
    format = Format::kSmpte314M50;
  } else if (IsSmpte314M(frame)) {
    // With the SMPTE 314M identifiers only the 25 Mb/s signal is left to accept, as 50 Mb/s was
    // taken above. Without them the signal type is not checked and the format stays kIec61834.
    if (signal_type != kSignal25Mbps) return false;
    format = Format::kSmpte314M25;
  }
  const bool is_widescreen = IsWidescreen(frame);
  aspect_width = is_widescreen ? 16 : 4;
  aspect_height = is_widescreen ? 9 : 3;
  return true;
}

void DVInfo::ReadRatePack(const Pack& pack, bool is_50_hz) {
  const uint8_t flags = pack[1];
  const uint8_t phase = pack[3] & 0x0F;
  const bool is_720 = format == Format::kSmpte370M720;
  integer_rate = HasBit(flags, 4);
  rate_denominator = HasBit(flags, 5) || integer_rate ? 1 : 1001;
  if (HasBit(flags, 7)) scan_mode = ScanMode::kProgressive;

  // Outside 720-line video a code of 50 or 60 is brought down to 25 or 30, the single rate of the
  // system.
  recorded_rate.code = !is_720 && IsDoubleRate(pack[2]) ? GetSingleRate(is_50_hz) : pack[2];
  // Phase 15 in 720-line video means no pulldown, so the rate of 24 is then native and DeriveRates
  // makes it the system rate too.
  if (recorded_rate.code == 0x24 && (!is_720 || phase < 15)) {
    pulldown_mode = HasBit(flags, 6) ? 2 : 1;
    pulldown_phase = phase;
  } else if (is_720 && IsSingleRate(recorded_rate.code) && (flags & 3) != 3) {
    pulldown_mode = 3;
  }
  const bool is_native_720 = is_720 && !IsDoubleRate(recorded_rate.code) && pulldown_mode == 0;
  // Clearing the flag makes AnalyseHeaderArea skip DescribeAudio, which could otherwise set it
  // again from the audio pack.
  if (is_native_720 || integer_rate) audio_present = false;
}

void DVInfo::DeriveRates() {
  if (format == Format::kSmpte370M720 && pulldown_mode == 0 &&
      (recorded_rate.code == 0x24 || IsSingleRate(recorded_rate.code))) {
    system_rate.code = recorded_rate.code;
  }
  for (FrameRate* rate : {&system_rate, &recorded_rate}) {
    // Code 0x30 becomes 30000 over 1001, about 29.97 Hz, or 30 over 1.
    rate->numerator = FromBcd(rate->code) * (rate_denominator == 1001 ? 1000 : 1);
  }
}

void DVInfo::DescribeAudio(ByteView frame) {
  audio_sample_rate = GetAudioSamplingRate(frame).value_or(0);
  // The flag in the header block is not enough: without a known sampling rate the audio counts as
  // absent.
  audio_present = audio_sample_rate != 0;
  audio_layout = {4, 0, 0};
  if (audio_present) audio_layout = {4, 2, 4};
  audio_bits_per_sample = 16;
}

}  // namespace SPL_DV
