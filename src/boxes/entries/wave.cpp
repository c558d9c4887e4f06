#include "boxes/entries/wave.h"

Status CWaveAtom::UpdateSize() {
  RETURN_IF_FAILED(format_.UpdateSize());
  RETURN_IF_FAILED(es_descriptor_.UpdateSize());
  RETURN_IF_FAILED(terminator_.UpdateSize());
  return CMP4FieldAtom::UpdateSize();
}

// Unlike the children of a container, one that is too long is refused, and one whose header is
// broken only ends the list.
void CWaveAtom::ReadFields(BoxReader& in) {
  while (in.HasChild()) {
    const uint64_t room = in.GetBytesLeft();
    CMP4BaseAtom header;
    if (header.ReadHeader(in.GetStream(), room) != Status::kOk) return;
    if (header.ExtendsToEnd()) header.SetSize(room);
    if (header.IsUndersized()) return;

    const bool fits = header.GetSize() <= room;
    if (!in.Check(fits ? ReadMember(header, in.GetStream()) : Status::kReadPastBox)) return;
    in.Skip(in.GetBytesLeft() - (room - header.GetSize()));
  }
}

Status CWaveAtom::ReadMember(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  switch (header.GetType()) {
    case "esds"_4cc:
      es_descriptor_ = CMP4ESDAtom();
      return es_descriptor_.ReadBody(header, stream);
    // The sound can be decoded without these two, so that damage to them is passed over.
    case "enda"_4cc:
      static_cast<void>(endian_.ReadBody(header, stream));
      break;
    case "frma"_4cc:
      static_cast<void>(format_.ReadBody(header, stream));
      break;
    case 0:
      CopyBoxHeader(terminator_, header);
      break;
    default:
      break;
  }
  return Status::kOk;
}
