/*
 * Checks how a container box reads, keeps and writes its children, using two small boxes made for
 * the purpose. ShelfAtom creates the children it knows and remembers one of them in a pointer,
 * which lets the tests see when that pointer is set, replaced or cleared. Damaged input matters
 * most: a child must stay within its parent, and the parent within the data.
 */
#include "boxes/container_atom.h"

#include <gmock/gmock.h>

#include "boxes/file_type.h"
#include "support/box_testing.h"

namespace {

using testing::ElementsAre;

class NumbersAtom final : public CMP4FullAtom {
 public:
  NumbersAtom() : CMP4FullAtom("nums"_4cc) {}
  std::vector<uint32_t> numbers;

 private:
  void Fields(BoxIo& io) override { io.CountedTable(numbers); }
};

class ShelfAtom final : public CMP4ContainerAtom {
 public:
  ShelfAtom() : CMP4ContainerAtom("shlf"_4cc) {}
  // Passing the member to MakeChild makes the new child reachable through it, while a file type
  // box is only found by searching. A type answered with kNotSupported is skipped, and reading
  // goes on.
  Status CreateChild(FourCC type) override {
    switch (type) {
      case "nums"_4cc:
        return MakeChild(numbers);
      case "ftyp"_4cc:
        return MakeChild<CMP4FileTypeAtom>();
      default:
        return Status::kNotSupported;
    }
  }
  NumbersAtom* numbers = nullptr;

 private:
  // Init() creates the types listed here, which is why the writing test can use numbers straight
  // after it.
  void AddDefaultChildTypes() override { AddPendingChildType("nums"_4cc); }
};

Bytes Numbers(uint32_t number) { return Box("nums", FullHeader(0), U32s(1, number)); }

// The second "nums" takes the place of the first, so 9 remains and 7 is gone, while both "ftyp"
// boxes stay: three children in all. The five bytes after the first table and the four closing
// zeros are passed over.
TEST(ContainerAtom, SkipsStrangersAndSurplusAndReplacesRememberedChildren) {
  ShelfAtom shelf;
  const Bytes padded = Box("nums", FullHeader(0), U32s(1, 7), Zeros(5));
  ASSERT_EQ(ReadBox(shelf, LargeBox("shlf", padded, Box("what", Zeros(3)), Box("ftyp", U32s(1, 0)),
                                    Box("ftyp", U32s(2, 0)), Numbers(9), Zeros(4))),
            Status::kOk);
  EXPECT_EQ(shelf.GetChildren().size(), 3u);
  EXPECT_THAT(shelf.numbers->numbers, ElementsAre(9));
  EXPECT_EQ(shelf.FindChild<CMP4FileTypeAtom>("ftyp"_4cc)->GetMajorBrand(), 1u);
}

TEST(ContainerAtom, AnswersDamagedChildren) {
  const struct {
    const char* what;
    Bytes child;
    Status status;
  } cases[] = {
      {"count beyond the box", Box("nums", FullHeader(0), U32(0xFFFFFFFF)), Status::kReadPastBox},
      {"fields beyond the box", Box("nums", FullHeader(0)), Status::kReadPastBox},
      {"smaller than its header", Join(U32(4), Text("nums")), Status::kReadPastBox},
      {"stranger smaller than its header", Join(U32(4), Text("what")), Status::kEndOfData},
      {"header beyond the parent", Join(U32(1), Text("what")), Status::kReadPastBox},
      {"stranger beyond the data", Join(U32(1000), Text("what")), Status::kEndOfData},
      {"size near 2^64", Join(U32(1), Text("what"), U64(~0ull)), Status::kEndOfData},
      {"count beyond the parent", Join(U32(24), Text("nums"), U32s(0, 2)), Status::kReadPastBox},
  };
  for (const auto& [what, child, status] : cases) {
    ShelfAtom shelf;
    // The 64 bytes behind the shelf keep the data from ending where the parent does, so running
    // past a box and running out of data give different answers.
    EXPECT_EQ(ReadBox(shelf, Join(Box("shlf", child), Zeros(64))), status) << what;
    EXPECT_EQ(shelf.numbers, nullptr) << what;
  }
}

TEST(ContainerAtom, ChildCannotReachBeyondItsParent) {
  // The child really has 20 bytes. A size of 0 would reach to the end of the data and 40 would
  // reach 20 bytes too far; both must end with the parent and leave the 64 bytes unread.
  for (const uint32_t size : {0, 40}) {
    const Bytes bytes = Join(Box("shlf", U32(size), Text("nums"), U32s(0, 1, 7)), Zeros(64));
    CMP4BaseStream stream(bytes);
    ShelfAtom shelf;
    ASSERT_EQ(shelf.ReadWithHeader(stream), Status::kOk);
    EXPECT_THAT(shelf.numbers->numbers, ElementsAre(7));
    EXPECT_EQ(stream.GetBytesLeft(), 64u);
  }
}

TEST(ContainerAtom, TableBeyondTheDataIsNotAllocated) {
  NumbersAtom box;
  // The count fits the announced box, as 0x3FFFFF00 * 4 = 0xFFFFFC00 bytes, so only a check
  // against the actual data can refuse it before memory is reserved.
  EXPECT_EQ(ReadBox(box, Join(U32(0xFFFFFFF0), Text("nums"), U32s(0, 0x3FFFFF00, 1))),
            Status::kEndOfData);
  EXPECT_EQ(box.numbers.capacity(), 0u);
}

TEST(ContainerAtom, WritesItsDefaultAndAddedChildren) {
  ShelfAtom shelf;
  ASSERT_EQ(shelf.Init(), Status::kOk);
  shelf.numbers->numbers = {5};
  shelf.AddChild(std::make_unique<CMP4FileTypeAtom>());
  ASSERT_EQ(shelf.InsertChildAfter(std::make_unique<CSegmentTypeAtom>(), "nums"_4cc), Status::kOk);
  EXPECT_EQ(WriteBox(shelf), Box("shlf", Numbers(5), Box("styp", Zeros(8)), Box("ftyp", Zeros(8))));

  CMP4BaseStream too_small;
  // The shelf needs 8 + 20 + 16 + 16 = 60 bytes, so the buffer runs out after the first child.
  too_small.AllocateWriteBuffer(30);
  EXPECT_EQ(shelf.Write(too_small), Status::kNotWritable);
}

}  // namespace
