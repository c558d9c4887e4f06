#pragma once

#include <memory>

#include "boxes/field_atom.h"
#include "boxes/graphic_media_header.h"

// "vmhd", "smhd", "sthd", "nmhd" (ISO/IEC 14496-12, 8.4.5 and 12) or QuickTime's "gmhd": the header
// whose type goes with the kind of media. The fields of "vmhd" and "smhd" are not kept.
class CMP4MediaInformationHeaderAtom final : public CMP4FullAtom {
 public:
  CMP4MediaInformationHeaderAtom() : CMP4FullAtom("vmhd"_4cc) { SetFlags(1); }

  Status Read(CMP4BaseStream& stream) override;

  // Turns the box into the header for `handler_type`. An unknown one becomes the box's type.
  void SetHandlerType(FourCC handler_type);
  // Null unless the box is a "gmhd".
  const CGraphicMediaHeader* GetGraphicHeader() const { return graphic_header_.get(); }
  bool HasTimecode() const { return graphic_header_ && graphic_header_->FindChild("tmcd"_4cc); }

 private:
  void HeaderFields(BoxIo& io) override;
  void ReadFields(BoxReader& in) override;
  void WriteFields(BoxWriter& out) override;
  uint32_t GetFieldsLength() const;

  std::unique_ptr<CGraphicMediaHeader> graphic_header_;
};
