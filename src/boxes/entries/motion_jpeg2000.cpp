#include "boxes/entries/motion_jpeg2000.h"

Status CMJ2SpecificBoxAtom::CreateChild(FourCC type) {
  switch (type) {
    case "ihdr"_4cc:
      return MakeChild(image_header_);
    case "colr"_4cc:
      return MakeChild(colour_);
    default:
      return Status::kNotSupported;
  }
}

void CMJ2SpecificBoxAtom::ReadFields(BoxReader& in) {
  bool is_image_header = true;
  while (is_image_header && in.HasChild()) {
    in.Child([&](const CMP4BaseAtom& header) {
      is_image_header = header.GetType() == "ihdr"_4cc;
      if (!is_image_header) return Status::kOk;
      RemoveChild(image_header_);
      image_header_ = &AddChild(std::make_unique<CMJ2ImageHeaderAtom>());
      return image_header_->ReadBody(header, in.GetStream());
    });
  }
}

// The "ihdr" comes first, whichever child was made first.
void CMJ2SpecificBoxAtom::WriteFields(BoxWriter& out) {
  if (image_header_) out.Child(*image_header_);
  if (colour_) out.Child(*colour_);
}
