#include "boxes/graphic_media_header.h"

void CTimecodeMediaInformationAtom::ReadFields(BoxReader& in) {
  in(text_font_, text_face_, text_size_, text_color_, background_color_);
  auto name_length = in.Get<uint8_t>();
  // Some writers put two more bytes in front of the colours. Only the name's length tells.
  if (name_length != in.GetBytesLeft()) {
    const auto last_word = static_cast<uint16_t>(name_length << 8 | in.Get<uint8_t>());
    text_color_ = {text_color_[1], text_color_[2], background_color_[0]};
    background_color_ = {background_color_[1], background_color_[2], last_word};
    in(name_length);
  }
  if (name_length != 0 && name_length == in.GetBytesLeft()) font_name_ = in.GetRestAsString();
}

void CTimecodeMediaInformationAtom::WriteFields(BoxWriter& out) {
  out(text_font_, text_face_, text_size_);
  out.Zeros(2);
  out(text_color_, background_color_, static_cast<uint8_t>(font_name_.size()));
  out.Text(font_name_);
}

void CTimecodeSampleDescription::ReadFields(BoxReader& in) {
  if (!in.HasChild()) return;
  in.Child(
      [&](const CMP4BaseAtom& header) { return information_.ReadBody(header, in.GetStream()); });
}

Status CGraphicMediaHeader::CreateChild(FourCC type) {
  switch (type) {
    case "gmin"_4cc:
      return MakeChild<CGraphicMediaInfoHeader>();
    case "tmcd"_4cc:
      return MakeChild<CTimecodeSampleDescription>();
    default:
      return Status::kNotSupported;
  }
}
