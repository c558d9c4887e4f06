#pragma once

#include <array>

#include "boxes/box_io.h"

using KeyId = std::array<uint8_t, 16>;

// How samples are encrypted, as "tenc" and a "seig" entry state it. The layout is that of the first
// edition of ISO/IEC 23001-7: the pattern of later ones is part of `is_protected`.
struct EncryptionParameters {
  static constexpr uint32_t kSize = 20;

  uint32_t is_protected = 0;
  uint8_t per_sample_iv_size = 0;
  KeyId kid{};

  bool operator==(const EncryptionParameters&) const = default;

  void Fields(BoxIo& io) {
    io.Unsigned(is_protected, 3);
    io(per_sample_iv_size, kid);
  }
};
