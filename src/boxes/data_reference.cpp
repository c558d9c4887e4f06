/*
 * Reads and writes the entry table of a data reference box, and takes an entry's string from its
 * payload up to the first zero byte.
 */
#include "boxes/data_reference.h"

#include <algorithm>

std::string CMP4DEAtom::GetFirstStringOf(FourCC type) const {
  if (GetType() != type) return {};
  return {payload_.begin(), std::ranges::find(payload_, 0)};
}

void CMP4DataReferenceAtom::ReadFields(BoxReader& in) {
  entries_.clear();
  // A reader that has failed ends the loop, however large a count the box states.
  for (auto count = in.Get<uint32_t>(); count > 0 && in.IsOk(); --count) {
    in.Child([&](const CMP4BaseAtom& header) {
      CMP4DEAtom entry;
      const Status status = entry.ReadBody(header, in.GetStream());
      if (!Failed(status)) entries_.push_back(std::move(entry));
      return status;
    });
  }
}

void CMP4DataReferenceAtom::WriteFields(BoxWriter& out) {
  out(GetEntryCount());
  for (CMP4DEAtom& entry : entries_) out.Child(entry);
}
