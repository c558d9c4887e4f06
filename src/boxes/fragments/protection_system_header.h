/*
 * Holds a protection system's identifier, its key identifiers and its data, and lays them out in
 * that order for reading and writing alike.
 */
#pragma once

#include <array>
#include <vector>

#include "boxes/field_atom.h"
#include "boxes/fragments/encryption_parameters.h"

// "pssh" (ISO/IEC 23001-7, 8.1): what one protection system needs to find the keys.
class CProtectionSysSpecHeaderAtom final : public CMP4FullAtom {
 public:
  using SystemId = std::array<uint8_t, 16>;

  CProtectionSysSpecHeaderAtom() : CMP4FullAtom("pssh"_4cc) {}

  const SystemId& GetSystemId() const { return system_id_; }
  void SetSystemId(const SystemId& id) { system_id_ = id; }
  const std::vector<KeyId>& GetKids() const { return kids_; }  // From version 1 on.
  ByteView GetData() const { return data_; }
  void SetData(ByteView data) {
    // An empty view keeps the data already held, so this cannot clear it.
    if (!data.empty()) data_ = Bytes(data.begin(), data.end());
  }

 private:
  void Fields(BoxIo& io) override {
    io(system_id_);
    // Version 0 has no key list at all, not even a count.
    if (GetVersion() > 0) io.CountedTable<uint8_t>(kids_);
    io.CountedTable<uint8_t>(data_);
  }

  SystemId system_id_{};
  std::vector<KeyId> kids_;
  Bytes data_;
};
