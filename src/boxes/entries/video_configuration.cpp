/*
 * Fills a video configuration either from values that were parsed elsewhere or from the record in
 * a box that is read.
 */
#include "boxes/entries/video_configuration.h"

void CVideoConfigurationAtom::SetPicture(const SPL::Rectangle& display_rectangle,
                                         const SPL::PictureUsability& vui) {
  const SPL::SampleAspect aspect = vui.GetSampleAspect().value_or(SPL::SampleAspect());
  configuration_.display_rectangle = display_rectangle;
  configuration_.aspect_ratio_idc = vui.aspect_ratio_idc;
  configuration_.sar_width = aspect.width;
  configuration_.sar_height = aspect.height;
}

void CVideoConfigurationAtom::SetBuiltRecord(Bytes record) {
  // The copy has to come first, since the move takes the bytes out of `record`.
  decoder_specific_info_ = record;
  record_bytes_ = std::move(record);
}

void CVideoConfigurationAtom::ReadFields(BoxReader& in) {
  record_bytes_ = in.GetRest();
  decoder_specific_info_.clear();
  // Clearing this before the check keeps the values of an earlier read from outliving a failed
  // one.
  configuration_ = {};
  if (!in.IsOk()) return;
  CMP4BaseStream stream(record_bytes_);
  BoxReader record(stream, record_bytes_.size());
  in.Check(ParseRecord(record));
}
