#include "spl/mpeg4/descriptor_parser.h"

#include <algorithm>

#include "spl/mpeg4/object_descriptors.h"

namespace SPL_MPEG4 {

template <class Kind>
void MPEG4DescriptorParser::Dispatch(ByteView data,
                                     void (MPEG4DescriptorParser::*callback)(const Kind&)) {
  Kind descriptor;
  if (descriptor.Parse(data) && descriptor.IsValid()) (this->*callback)(descriptor);
}

// Each level of nesting is a few bytes shorter than the last, so the length byte bounds the depth.
void MPEG4DescriptorParser::ParseDescriptors(ByteView data) {
  while (data.size() >= Descriptor::kHeaderSize) {
    switch (static_cast<Tag>(data[0])) {
      case Tag::kIod:
        Dispatch(data, &MPEG4DescriptorParser::OnIOD);
        break;
      case Tag::kObject:
        Dispatch(data, &MPEG4DescriptorParser::OnOD);
        break;
      case Tag::kEs:
        Dispatch(data, &MPEG4DescriptorParser::OnES);
        break;
      case Tag::kSlConfig:
        Dispatch(data, &MPEG4DescriptorParser::OnSLConfig);
        break;
      case Tag::kDecoderConfig:
        Dispatch(data, &MPEG4DescriptorParser::OnDecoderConfig);
        break;
      default:
        break;
    }
    data = data.subspan(std::min(data.size(), Descriptor::GetStatedSize(data)));
  }
}

}  // namespace SPL_MPEG4
