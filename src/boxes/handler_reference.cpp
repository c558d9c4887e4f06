#include "boxes/handler_reference.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace {

constexpr uint32_t kReservedLength = 12;

constexpr std::array kVideoCodes = {"ai5p"_4cc, "avc "_4cc, "h263"_4cc, "h264"_4cc,
                                    "hevc"_4cc, "jp2c"_4cc, "mp4 "_4cc, "mpg2"_4cc};
constexpr std::array kAudioCodes = {"aac "_4cc, "ac-3"_4cc, "amr "_4cc, "dtsc"_4cc,
                                    "dtse"_4cc, "dtsh"_4cc, "dtsl"_4cc, "ec-3"_4cc,
                                    "mp3 "_4cc, "sowt"_4cc, "twos"_4cc};

struct Handler {
  FourCC type;
  std::string_view name;
  bool is_counted = false;  // A length byte in front of the name instead of a NUL behind it.
};

bool IsAmong(FourCC code, std::span<const FourCC> codes) {
  return std::ranges::find(codes, code) != codes.end();
}

std::optional<Handler> FindShortHandler(FourCC code) {
  if (IsAmong(code, kVideoCodes)) return Handler{"vide"_4cc, "Video Media Handler"};
  if (IsAmong(code, kAudioCodes)) return Handler{"soun"_4cc, "Sound Media Handler"};
  switch (code) {
    case "odsm"_4cc:
      return Handler{code, "OD Media Handler"};
    case "bifs"_4cc:
    case "sdsm"_4cc:
      return Handler{"sdsm"_4cc, "BIFS Media Handler"};
    case "meta"_4cc:
      return Handler{code, "NRT Metadata Handler"};
    default:
      return std::nullopt;
  }
}

std::optional<Handler> FindLongHandler(FourCC code, uint32_t variant, bool is_counted) {
  if (IsAmong(code, kVideoCodes)) {
    return is_counted ? Handler{"vide"_4cc, "Dravemonten Video Media Handler", true}
                      : Handler{"vide"_4cc, "Dravemonten MP4 Video Media Handler"};
  }
  if (IsAmong(code, kAudioCodes)) {
    return Handler{"soun"_4cc, "Dravemonten MP4 Sound Media Handler", is_counted};
  }
  switch (code) {
    case "sdsm"_4cc:
      return Handler{code, "Dravemonten MP4 BIFS Handler", is_counted};
    case "odsm"_4cc:
      return Handler{code, "Dravemonten MP4 OD Handler", is_counted};
    case "cfmd"_4cc:
      if (variant > 1) return std::nullopt;
      return Handler{code, variant == 0 ? "Required Metadata" : "Optional Metadata"};
    default:
      return std::nullopt;
  }
}

std::optional<Handler> FindHandler(FourCC code, uint32_t variant, const MP4AtomSettings& settings) {
  switch (code) {
    case "tmcd"_4cc:
      return Handler{code, "Dravemonten Time Code Media Handler"};
    case "subt"_4cc:
      return Handler{code, ""};
    case "alis"_4cc:
      return Handler{code, "Alias Data Handler"};
    default:
      return settings.compact_profile || settings.recorder_profile
                 ? FindShortHandler(code)
                 : FindLongHandler(code, variant, settings.quicktime_profile);
  }
}

}  // namespace

void CMP4HandlerReferenceAtom::SetDefaultName(FourCC code, uint32_t variant) {
  const std::optional<Handler> handler = FindHandler(code, variant, GetSettings());
  if (!handler) return;
  handler_type_ = handler->type;
  name_ = handler->name;
  if (handler->is_counted) {
    name_.insert(name_.begin(), static_cast<char>(name_.size()));
  } else {
    name_.push_back('\0');
  }
}

void CMP4HandlerReferenceAtom::ReadFields(BoxReader& in) {
  if (in.GetBytesLeft() < sizeof pre_defined_ + sizeof handler_type_ + kReservedLength) return;
  in(pre_defined_, handler_type_);
  in.Skip(kReservedLength);
  name_ = in.GetRestAsString();
  if (!name_.empty()) name_.back() = '\0';
}

void CMP4HandlerReferenceAtom::WriteFields(BoxWriter& out) {
  out(pre_defined_, handler_type_);
  out.Zeros(kReservedLength);
  out.Text(name_);
}
