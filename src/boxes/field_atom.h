#pragma once

#include "boxes/base_atom.h"
#include "boxes/box_io.h"

// A box whose payload is a list of fields. Reading, sizing and writing all follow from Fields; only
// a box whose reader and writer really differ overrides ReadFields or WriteFields instead.
//
// Bytes behind the last field are passed over, and fields beyond the box give kReadPastBox.
class CMP4FieldAtom : public CMP4BaseAtom {
 public:
  Status Read(CMP4BaseStream& stream) override;
  Status UpdateSize() override;
  Status Write(CMP4BaseStream& stream) override;

 protected:
  explicit CMP4FieldAtom(FourCC type) : CMP4BaseAtom(type) {}

  virtual void Fields(BoxIo& /*io*/) {}
  virtual void ReadFields(BoxReader& in);
  // Runs once to measure the box and once more to write it.
  virtual void WriteFields(BoxWriter& out);
  // A box with nothing to say may be left out of the file: its size is then 0.
  virtual bool IsLeftOut() const { return false; }

 private:
  virtual void HeaderFields(BoxIo& /*io*/) {}
  void WritePayload(BoxWriter& out);
};

// A box with a version and flags in front of its fields (ISO/IEC 14496-12, 4.2).
class CMP4FullAtom : public CMP4FieldAtom {
 public:
  explicit CMP4FullAtom(FourCC type = 0) : CMP4FieldAtom(type) {}

  uint8_t GetVersion() const { return version_; }
  void SetVersion(uint8_t version) { version_ = version; }
  uint32_t GetFlags() const { return flags_; }
  void SetFlags(uint32_t flags) { flags_ = flags; }
  bool HasFlag(uint32_t flag) const { return (flags_ & flag) != 0; }
  void SetFlag(uint32_t flag, bool on = true) { flags_ = on ? flags_ | flag : flags_ & ~flag; }

 protected:
  void HeaderFields(BoxIo& io) override {
    io(version_);
    io.Unsigned(flags_, 3);
  }

 private:
  uint8_t version_ = 0;
  uint32_t flags_ = 0;
};
