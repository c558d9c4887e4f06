#pragma once

#include "boxes/field_atom.h"

// A configuration box that keeps its whole payload, and writes it back as it is.
class CRawConfigurationAtom : public CMP4FieldAtom {
 public:
  ByteView GetDecoderSpecificInfo() const { return payload_; }

  Status SetPayload(ByteView payload) {
    if (payload.empty()) return Status::kMissing;
    payload_ = Bytes(payload.begin(), payload.end());
    return Status::kOk;
  }

 protected:
  explicit CRawConfigurationAtom(FourCC type) : CMP4FieldAtom(type) {}

  // Takes values from a payload that has been read. The payload stays even if this fails.
  virtual Status Decode(ByteView /*payload*/) { return Status::kOk; }

 private:
  void ReadFields(BoxReader& in) override {
    payload_ = in.GetRest();
    if (in.IsOk()) in.Check(Decode(payload_));
  }
  void WriteFields(BoxWriter& out) override { out.Raw(payload_); }

  Bytes payload_;
};
