#include "boxes/sample_dependency.h"

namespace {

constexpr uint8_t kDependsOnOthers = 0x10;
constexpr uint8_t kDependsOnNone = 0x20;
constexpr uint8_t kIsDependedOn = 0x04;
constexpr uint8_t kIsDisposable = 0x08;
constexpr uint8_t kHasNoRedundancy = 0x02;

constexpr struct {
  PictureType type;
  uint8_t standard, quicktime;
} kPictureDependencies[] = {
    {PictureType::kIntra, kDependsOnNone | kIsDependedOn | kHasNoRedundancy, 0},
    {PictureType::kPredicted, kDependsOnOthers | kIsDependedOn | kHasNoRedundancy, 0},
    {PictureType::kBidirectional, kDependsOnOthers | kIsDisposable | kHasNoRedundancy,
     kIsDisposable},
};

constexpr size_t kCountLength = sizeof(uint32_t);

bool BeginsWithItsCount(ByteView bytes) {
  return bytes.size() >= kCountLength &&
         LoadBigEndian<uint32_t>(bytes.data()) == bytes.size() - kCountLength;
}

}  // namespace

void CMP4PicTypeAtom::AddPictureType(PictureType type) {
  for (const auto& picture : kPictureDependencies) {
    if (picture.type != type) continue;
    AddDependencyByte(GetSettings().quicktime_profile ? picture.quicktime : picture.standard);
  }
}

void CMP4PicTypeAtom::ReadFields(BoxReader& in) {
  dependencies_ = in.GetRest();
  // The QuickTime profile knows a form with a count in front. It is never written, because other
  // readers would take the count for four samples.
  if (GetSettings().quicktime_profile && BeginsWithItsCount(dependencies_)) {
    dependencies_.erase(dependencies_.begin(), dependencies_.begin() + kCountLength);
  }
}
