#pragma once

#include "boxes/container_atom.h"
#include "boxes/data_reference.h"
#include "boxes/handler_reference.h"
#include "boxes/media_header.h"
#include "boxes/media_information_header.h"
#include "boxes/metadata/extended_language.h"
#include "boxes/sample_table.h"

// "minf" (ISO/IEC 14496-12, 8.4.4). Its header tells the kind of media, so it is here that the
// sample entries are parsed, as soon as both the header and the sample table have been read.
class CMP4MediaInformationAtom final : public CMP4ContainerAtom {
 public:
  CMP4MediaInformationAtom() : CMP4ContainerAtom("minf"_4cc) {}

  Status CreateChild(FourCC type) override;

  CMP4MediaInformationHeaderAtom* GetHeader() const { return header_; }
  CMP4HandlerReferenceAtom* GetHandlerReference() const { return data_handler_; }  // QuickTime.
  CMP4DataInformationAtom* GetDataInformation() const { return data_information_; }
  CMP4SampleTableAtom* GetSampleTable() const { return sample_table_; }

  // Gives the header the type that goes with `handler_type`, and names the data handler.
  Status SetHandlerType(FourCC handler_type);

 private:
  void AddDefaultChildTypes() override;
  Status CreateMediaInformationHeader();
  Status CreateSampleTable();
  Status ParseEntriesOnce(FourCC media_kind);

  CMP4MediaInformationHeaderAtom* header_ = nullptr;
  CMP4HandlerReferenceAtom* data_handler_ = nullptr;
  CMP4DataInformationAtom* data_information_ = nullptr;
  CMP4SampleTableAtom* sample_table_ = nullptr;
  bool are_entries_parsed_ = false;
};

// "mdia" (ISO/IEC 14496-12, 8.4.1): everything about the media of a track.
class CMP4MediaAtom final : public CMP4ContainerAtom {
 public:
  CMP4MediaAtom() : CMP4ContainerAtom("mdia"_4cc) {}

  Status CreateChild(FourCC type) override;

  CMP4MediaHeaderAtom* GetMediaHeader() const { return header_; }
  CMP4HandlerReferenceAtom* GetHandlerReference() const { return handler_; }
  CMP4ExtendedLanguageAtom* GetExtendedLanguage() const { return language_; }
  CMP4MediaInformationAtom* GetMediaInformation() const { return information_; }

 private:
  void AddDefaultChildTypes() override;

  CMP4MediaHeaderAtom* header_ = nullptr;
  CMP4HandlerReferenceAtom* handler_ = nullptr;
  CMP4ExtendedLanguageAtom* language_ = nullptr;
  CMP4MediaInformationAtom* information_ = nullptr;
};
