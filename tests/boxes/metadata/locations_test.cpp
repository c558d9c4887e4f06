/*
 * Compares the bytes of three small metadata boxes with hand-built ones. The base location pads
 * its texts to a fixed length, the asset information holds a profile and a terminated text, and
 * the item location computes offsets from the lengths of the items added. The first two are also
 * read back; reading an item location is reported as not supported.
 */
#include "boxes/metadata/asset_information.h"
#include "boxes/metadata/base_location.h"
#include "boxes/metadata/item_location.h"
#include "support/box_testing.h"

namespace {

// Each field takes 1 to 256 bytes and is filled up with zeros. Setting "a" after "abc" must leave
// no "bc" behind, and the two refused calls must not disturb the stored values.
TEST(BaseLocation, HasFieldsOfAFixedLength) {
  CBaseLocationAtom box;
  ASSERT_EQ(box.SetBaseLocation(Text("abc")), Status::kOk);
  ASSERT_EQ(box.SetBaseLocation(Text("a")), Status::kOk);
  ASSERT_EQ(box.SetPurchaseLocation(Bytes(256, 'p')), Status::kOk);
  EXPECT_EQ(box.SetBaseLocation(Bytes(257, 'x')), Status::kMalformed);
  EXPECT_EQ(box.SetPurchaseLocation({}), Status::kMalformed);
  const Bytes bytes =
      Box("bloc", FullHeader(0), Text("a"), Zeros(255), Bytes(256, 'p'), Zeros(512));
  EXPECT_EQ(WriteBox(box), bytes);

  CBaseLocationAtom read;
  ExpectRoundTrip(read, bytes);
}

TEST(AssetInformation, IsAProfileAndAText) {
  CAssetInformationAtom box;
  ExpectRoundTrip(box, Box("ainf", FullHeader(0), Text("hdv1"), Text("urn:a"), U8(0)));
  EXPECT_EQ(box.GetProfileVersion(), "hdv1"_4cc);
  EXPECT_EQ(box.GetApid(), "urn:a");
}

// The items lie back to back from the largest start given: 1000, then 1000 + 10 = 1010. With a
// start of 0xFFFFFFF0 the third item begins 30 bytes later at 0x10000000E, which needs 33 bits, so
// the offset size grows from 4 to 8 for all items.
TEST(ItemLocation, LaysAllItemsOutFromTheLatestStart) {
  const auto item = [](uint16_t id, const Bytes& offset, uint32_t length) {
    return Join(U16(id), U16(1), U16(0), U32(0), U16(1), offset, U32(length));
  };
  CItemLocationAtom box;
  EXPECT_EQ(box.AddItem(500, 10), 1u);
  EXPECT_EQ(box.AddItem(1000, 20), 2u);
  const Bytes bytes = Box("iloc", FullHeader(1), Hex("44 40"), U16(2), item(1, U32(1000), 10),
                          item(2, U32(1010), 20));
  EXPECT_EQ(WriteBox(box), bytes);

  EXPECT_EQ(box.AddItem(0xFFFFFFF0, 5), 3u);
  EXPECT_EQ(WriteBox(box),
            Box("iloc", FullHeader(1), Hex("84 40"), U16(3), item(1, U64(0xFFFFFFF0), 10),
                item(2, U64(0xFFFFFFFA), 20), item(3, U64(0x10000000E), 5)));
  EXPECT_EQ(ReadBox(box, bytes), Status::kNotSupported);
}

}  // namespace
