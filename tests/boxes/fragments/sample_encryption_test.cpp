/*
 * Checks the records that hold an IV and the subsamples of each encrypted sample. Whether records
 * can be interpreted depends on the IV size, which is 8 bytes unless SetIVSize says otherwise.
 * Boxes that do not fit it are kept as bytes.
 */
#include "boxes/fragments/sample_encryption.h"

#include <algorithm>

#include "support/box_testing.h"

namespace {

using Subsample = CSampleEncryptionAtom::Subsample;

TEST(SampleEncryption, WritesAndReadsRecordsWithSubsamples) {
  const Subsample subsamples[] = {{5, 100}, {6, 200}};
  const Bytes bytes = Box("senc", FullHeader(0, 2), U32(3), U64(1), U16(0), U64(2), U16(1), U16(5),
                          U32(100), U64(3), U16(2), U16(5), U32(100), U16(6), U32(200));
  CSampleEncryptionAtom built;
  // The first sample comes without subsamples. Once the second brings some, each record needs a
  // count, so this one is written with a count of 0.
  ASSERT_EQ(built.AddSample(U64(1)), Status::kOk);
  ASSERT_EQ(built.AddSample(U64(2), std::span(subsamples).first(1)), Status::kOk);
  // Only the first 8 bytes of a longer IV are kept; a shorter one, as below, is refused.
  ASSERT_EQ(built.AddSample(Join(U64(3), U64(9)), subsamples), Status::kOk);
  EXPECT_EQ(built.AddSample(U32(4)), Status::kInvalidArgument);
  EXPECT_EQ(WriteBox(built), bytes);

  CSampleEncryptionAtom read;
  ExpectRoundTrip(read, bytes);
  EXPECT_EQ(Copy(read.GetSample(2).value().iv), U64(3));
  EXPECT_TRUE(std::ranges::equal(read.GetSample(2).value().subsamples, subsamples));
  EXPECT_FALSE(read.GetSample(3));
}

TEST(SampleEncryption, InterpretsOnlyRecordsOfItsIVSize) {
  // 32 bytes for two records do not match 8-byte IVs.
  const Bytes bytes = Box("senc", FullHeader(0), U32(2), Bytes(16, 1), Bytes(16, 2));
  CSampleEncryptionAtom unaware;
  ExpectRoundTrip(unaware, bytes);
  EXPECT_FALSE(unaware.GetSample(0));
  EXPECT_EQ(unaware.AddSample(U64(1)), Status::kNotSupported);

  CSampleEncryptionAtom told;
  EXPECT_EQ(told.SetIVSize(12), Status::kNotWritable);
  ASSERT_EQ(told.SetIVSize(16), Status::kOk);
  ExpectRoundTrip(told, bytes);
  EXPECT_EQ(Copy(told.GetSample(1).value().iv), Bytes(16, 2));
}

TEST(SampleEncryption, AllocatesNothingForACountWithoutBytes) {
  CSampleEncryptionAtom with_subsamples;
  EXPECT_EQ(ReadBox(with_subsamples, Box("senc", FullHeader(0, 2), U32(0xFFFFFFFF), Zeros(10))),
            Status::kReadPastBox);
  // Without IVs and subsamples a record takes no bytes, so any count is valid and must not lead to
  // an allocation.
  CSampleEncryptionAtom constant_iv;
  ASSERT_EQ(constant_iv.SetIVSize(0), Status::kOk);
  ExpectRoundTrip(constant_iv, Box("senc", FullHeader(0), U32(0xFFFFFFFF)));
}

}  // namespace
