#pragma once

#include <cstdint>

// The result of every operation below the exported functions. Negative values are failures.
enum class [[nodiscard]] Status : int32_t{
    kOk = 0,
    kNotTaken = 10,   // The application's byte stream refused a sample.
    kEndOfData = 30,  // Fewer bytes are left than were asked for, or every sample has been sent.
    kMalformed = -25,
    kNotSupported = -26,
    kNotFound = -27,  // Also an index outside a table.
    kNotWritable = -28,
    kMissing = -29,  // A required box, data or free slot.
    kInvalidArgument = -30,
    kSizeMismatch = -59,  // A box wrote more or fewer bytes than its size.
    kReadPastBox = -60,
    kReadError = -90,
};

constexpr bool Failed(Status status) { return static_cast<int32_t>(status) < 0; }

#define RETURN_IF_FAILED(expression)                                          \
  do {                                                                        \
    if (const Status outcome = (expression); Failed(outcome)) return outcome; \
  } while (false)
