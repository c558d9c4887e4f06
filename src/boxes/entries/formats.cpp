/*
 * Answers questions about sample-entry formats from one constant table. The predicates and
 * GetCodecCode go through Describe, which turns an unknown format into a default description, so
 * that they answer false or 0 without a null check. FindSampleFormat is the one that tells an
 * unknown format from a known one without a codec. For formats whose codec depends on the "esds",
 * GetCodecCode continues in a second table, by object type.
 */
#include "boxes/entries/formats.h"

#include <algorithm>

namespace {

using Kind = SampleFormat::Kind;
using enum SampleFormat::Trait;

// Marks a codec that the object type decides. It equals the default codec of SampleFormat, so
// unknown and Other formats also go on to the search in GetCodecCode; no row there has their kind,
// and they end with 0.
constexpr FourCC kByObjectType = 0;

constexpr SampleFormat Video(FourCC format, FourCC codec) { return {format, Kind::kVideo, codec}; }
// A DV format is its own codec. The 0 stands for no traits and is needed to reach the profile.
constexpr SampleFormat Dv(FourCC format, uint8_t profile) {
  return {format, Kind::kVideo, format, 0, profile};
}
constexpr SampleFormat Audio(FourCC format, FourCC codec) { return {format, Kind::kAudio, codec}; }
// The format is its own codec. `traits` must not be 0, since IsUncompressedAudioFormat recognises
// these formats by their having a trait at all.
constexpr SampleFormat Uncompressed(FourCC format, uint8_t traits) {
  return {format, Kind::kAudio, format, traits};
}
// Neither video nor audio and without a codec, but still found by FindSampleFormat.
constexpr SampleFormat Other(FourCC format) { return {format}; }

// The search takes the first row with a matching code, so a second row for the same format would
// have no effect. Adding a row also makes FindSampleFormat report the format as known.
constexpr SampleFormat kFormats[] = {
    Video("avc1"_4cc, "avc "_4cc),
    Video("h264"_4cc, "h264"_4cc),
    Video("ai12"_4cc, "ai5p"_4cc),
    Video("ai13"_4cc, "ai5p"_4cc),
    Video("ai15"_4cc, "ai5p"_4cc),
    Video("ai16"_4cc, "ai5p"_4cc),
    Video("ai1p"_4cc, "ai5p"_4cc),
    Video("ai1q"_4cc, "ai5p"_4cc),
    Video("ai52"_4cc, "ai5p"_4cc),
    Video("ai53"_4cc, "ai5p"_4cc),
    Video("ai55"_4cc, "ai5p"_4cc),
    Video("ai56"_4cc, "ai5p"_4cc),
    Video("ai5p"_4cc, "ai5p"_4cc),
    Video("ai5q"_4cc, "ai5p"_4cc),
    Video("hvc1"_4cc, "hevc"_4cc),
    Video("hev1"_4cc, "hevc"_4cc),
    Video("s263"_4cc, "h263"_4cc),
    Video("h263"_4cc, "h263"_4cc),
    Video("mjp2"_4cc, "jp2c"_4cc),
    Video("mj2c"_4cc, "jp2c"_4cc),
    Video("mp4v"_4cc, kByObjectType),
    Video("mp2v"_4cc, kByObjectType),
    Video("hdv1"_4cc, "mpg2"_4cc),
    Video("hdv2"_4cc, "mpg2"_4cc),
    Video("hdv3"_4cc, "mpg2"_4cc),
    Video("hdv4"_4cc, "mpg2"_4cc),
    Video("hdv5"_4cc, "mpg2"_4cc),
    Video("hdv6"_4cc, "mpg2"_4cc),
    Video("hdv7"_4cc, "mpg2"_4cc),
    Video("hdv8"_4cc, "mpg2"_4cc),
    Video("hdv9"_4cc, "mpg2"_4cc),
    Video("hdva"_4cc, "mpg2"_4cc),
    Video("xdv1"_4cc, "mpg2"_4cc),
    Video("xdv2"_4cc, "mpg2"_4cc),
    Video("xdv3"_4cc, "mpg2"_4cc),
    Video("xdv4"_4cc, "mpg2"_4cc),
    Video("xdv5"_4cc, "mpg2"_4cc),
    Video("xdv6"_4cc, "mpg2"_4cc),
    Video("xdv7"_4cc, "mpg2"_4cc),
    Video("xdv8"_4cc, "mpg2"_4cc),
    Video("xdv9"_4cc, "mpg2"_4cc),
    Video("xdva"_4cc, "mpg2"_4cc),
    Video("xdvb"_4cc, "mpg2"_4cc),
    Video("xdvc"_4cc, "mpg2"_4cc),
    Video("xdvd"_4cc, "mpg2"_4cc),
    Video("xdve"_4cc, "mpg2"_4cc),
    Video("xdvf"_4cc, "mpg2"_4cc),
    Video("xd54"_4cc, "mpg2"_4cc),
    Video("xd59"_4cc, "mpg2"_4cc),
    Video("xd5a"_4cc, "mpg2"_4cc),
    Video("xd5b"_4cc, "mpg2"_4cc),
    Video("xd5c"_4cc, "mpg2"_4cc),
    Video("xd5d"_4cc, "mpg2"_4cc),
    Video("xd5e"_4cc, "mpg2"_4cc),
    Video("xd5f"_4cc, "mpg2"_4cc),
    Video("xdhd"_4cc, "mpg2"_4cc),
    Video("xdh2"_4cc, "mpg2"_4cc),
    Video("AVd1"_4cc, "AVd1"_4cc),
    Video("AVdv"_4cc, "AVd1"_4cc),
    Video("AVdn"_4cc, "AVdn"_4cc),
    Dv("dvc "_4cc, 25),
    Dv("dvcp"_4cc, 25),
    Dv("dv5n"_4cc, 50),
    Dv("dv5p"_4cc, 50),
    Dv("dvpp"_4cc, 100),
    Dv("dvhp"_4cc, 100),
    Dv("dvhq"_4cc, 100),
    Dv("dvh2"_4cc, 100),
    Dv("dvh3"_4cc, 100),
    Dv("dvh5"_4cc, 100),
    Dv("dvh6"_4cc, 100),
    Audio("mp4a"_4cc, kByObjectType),
    Audio(".mp3"_4cc, "mp3 "_4cc),
    Audio("samr"_4cc, "amr "_4cc),
    Audio("sawb"_4cc, "amr "_4cc),
    Audio("ac-3"_4cc, "ac-3"_4cc),
    Audio("ec-3"_4cc, "ec-3"_4cc),
    Audio("dtsc"_4cc, "dtsc"_4cc),
    Audio("dtse"_4cc, "dtsc"_4cc),
    Audio("dtsh"_4cc, "dtsc"_4cc),
    Audio("dtsl"_4cc, "dtsc"_4cc),
    Uncompressed("fl32"_4cc, kLinearPcm),
    Uncompressed("fl64"_4cc, kLinearPcm),
    Uncompressed("in24"_4cc, kLinearPcm),
    Uncompressed("in32"_4cc, kLinearPcm),
    Uncompressed("lpcm"_4cc, kLinearPcm | kClassicSound),
    Uncompressed("raw "_4cc, kLinearPcm | kClassicSound),
    Uncompressed("sowt"_4cc, kLinearPcm | kClassicSound),
    Uncompressed("twos"_4cc, kLinearPcm | kClassicSound),
    Uncompressed("alaw"_4cc, kClassicSound),
    Uncompressed("ulaw"_4cc, kClassicSound),
    Uncompressed("ms\0\x02"_4cc, kClassicSound),
    Uncompressed("ms\0\x11"_4cc, kClassicSound),
    Other("jpeg"_4cc),
    Other("mjpa"_4cc),
    Other("mjpb"_4cc),
    Other("stpp"_4cc),
    Other("tmcd"_4cc),
    Other("avcC"_4cc),
    Other("esds"_4cc),
    Other("jp2h"_4cc),
    Other("pasp"_4cc),
};

// Values of objectTypeIndication (ISO/IEC 14496-1, 7.2.6.6.2).
constexpr struct {
  // Has to match the kind of the entry as well, so that a video object type in an audio entry does
  // not yield a video codec.
  Kind kind;
  // Both ends belong to the range: 0x60 and 0x65 are both "mpg2".
  uint8_t first, last;
  FourCC codec;
} kObjectTypes[] = {
    {Kind::kVideo, 0x20, 0x20, "mp4 "_4cc}, {Kind::kVideo, 0x21, 0x21, "avc "_4cc},
    {Kind::kVideo, 0x60, 0x65, "mpg2"_4cc}, {Kind::kVideo, 0x6A, 0x6A, "mpg1"_4cc},
    {Kind::kVideo, 0x6E, 0x6E, "jp2c"_4cc}, {Kind::kAudio, 0x69, 0x69, "mp3 "_4cc},
    {Kind::kAudio, 0x6B, 0x6B, "mp3 "_4cc}, {Kind::kAudio, 0xA5, 0xA5, "ac-3"_4cc},
    {Kind::kAudio, 0xA6, 0xA6, "ec-3"_4cc}, {Kind::kAudio, 0xA9, 0xAC, "dtsc"_4cc},
};

// Gives a default description, of kind kOther with no codec and no traits, where FindSampleFormat
// gives null.
SampleFormat Describe(FourCC format) {
  const SampleFormat* found = FindSampleFormat(format);
  return found ? *found : SampleFormat();
}

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and is not to be
// freed.
const SampleFormat* FindSampleFormat(FourCC format) {
  const auto* found = std::ranges::find(kFormats, format, &SampleFormat::format);
  return found == std::end(kFormats) ? nullptr : found;
}

bool IsVideoFormat(FourCC format) { return Describe(format).kind == Kind::kVideo; }

bool IsAudioFormat(FourCC format) { return Describe(format).kind == Kind::kAudio; }

// The object type counts only for a format marked kByObjectType: "avc1" is "avc " whatever is
// passed, while "mp4v" with 0x61 falls in the range 0x60 to 0x65 and gives "mpg2".
FourCC GetCodecCode(FourCC format, uint8_t object_type_indication) {
  const SampleFormat known = Describe(format);
  if (known.codec != kByObjectType) return known.codec;
  for (const auto& [kind, first, last, codec] : kObjectTypes) {
    if (kind == known.kind && object_type_indication >= first && object_type_indication <= last) {
      return codec;
    }
  }
  // AAC has no rows of its own, so "mp4a" with 0x40 ends here, as does audio with an object type
  // that is not listed. Video that is not listed gives 0.
  return known.kind == Kind::kAudio ? "aac "_4cc : 0;
}

bool IsLinearPcmFormat(FourCC format) { return (Describe(format).traits & kLinearPcm) != 0; }

// The two traits are independent: "lpcm" has both, "fl32" only the linear one and "alaw" only this
// one.
bool IsClassicSoundFormat(FourCC format) { return (Describe(format).traits & kClassicSound) != 0; }

bool IsUncompressedAudioFormat(FourCC format) { return Describe(format).traits != 0; }
