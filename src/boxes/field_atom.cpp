/*
 * Runs the same sequence of header fields and then own fields through a reader, a measuring writer
 * or a stream writer. UpdateSize has to come before Write, which compares the bytes it put out
 * with the size set then.
 */
#include "boxes/field_atom.h"

Status CMP4FieldAtom::Read(CMP4BaseStream& stream) {
  if (IsUndersized()) return Status::kReadPastBox;
  const uint64_t start = stream.GetPosition();
  BoxReader in(stream, GetBytesUnread());
  BoxIo io(in);
  HeaderFields(io);
  ReadFields(in);
  const Status status = in.Finish();
  // Counted after a failure as well, from how far the stream really moved.
  CountRead(stream.GetPosition() - start);
  return status;
}

Status CMP4FieldAtom::UpdateSize() {
  if (IsLeftOut()) {
    SetSize(0);
    return Status::kOk;
  }
  // A writer without a stream just counts.
  BoxWriter measure;
  WritePayload(measure);
  SetPayloadSize(measure.GetByteCount());
  return measure.GetStatus();
}

Status CMP4FieldAtom::Write(CMP4BaseStream& stream) {
  RETURN_IF_FAILED(CMP4BaseAtom::Write(stream));
  if (IsLeftOut()) return Status::kOk;
  BoxWriter out(stream);
  WritePayload(out);
  RETURN_IF_FAILED(out.GetStatus());
  CountWritten(out.GetByteCount());
  return GetBytesWritten() == GetSize() ? Status::kOk : Status::kSizeMismatch;
}

void CMP4FieldAtom::ReadFields(BoxReader& in) {
  BoxIo io(in);
  Fields(io);
}

void CMP4FieldAtom::WriteFields(BoxWriter& out) {
  BoxIo io(out);
  Fields(io);
}

void CMP4FieldAtom::WritePayload(BoxWriter& out) {
  BoxIo io(out);
  HeaderFields(io);
  WriteFields(out);
}
