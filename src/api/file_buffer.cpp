#include "api/file_buffer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kReportedRecordSize = 32;

constexpr size_t kSmallestReadAhead = 4 << 10;
// Reading this much costs about what another system call does, so such a gap is not a jump.
constexpr size_t kSmallGap = 8 << 10;
// Moving this much costs less than leaving the front of the buffer, which is in the cache.
constexpr size_t kSmallMove = 32 << 10;

}  // namespace

AppRecord<mp4dmux_file_buffer_tt> mp4dmux_file_buffer_tt::Create(
    const mp4dmux_callbacks_tt& callbacks, size_t capacity, size_t largest_read) {
  auto buffer = MakeAppRecord<mp4dmux_file_buffer_tt>(callbacks, callbacks, capacity, largest_read);
  if (!buffer) {
    callbacks.Report("Unable to allocate %d bytes for parser buffer", kReportedRecordSize);
  } else if (!buffer->AllocateData()) {
    buffer.reset();
  }
  return buffer;
}

mp4dmux_file_buffer_tt::mp4dmux_file_buffer_tt(const mp4dmux_callbacks_tt& callbacks,
                                               size_t capacity, size_t largest_read)
    : callbacks_(callbacks), data_(callbacks), capacity_(capacity), largest_read_(largest_read) {}

bool mp4dmux_file_buffer_tt::AllocateData() {
  return TryResize(data_, capacity_) ||
         callbacks_.Fail("Unable to allocate %d bytes for file buffer",
                         static_cast<int>(capacity_));
}

void mp4dmux_file_buffer_tt::Attach(std::unique_ptr<InputFile> file, uint64_t limit) {
  file_ = std::move(file);
  limit_ = limit;
  start_ = fill_ = read_ahead_ = 0;
  end_read_ = 0;
  has_come_up_short_ = false;
}

Status mp4dmux_file_buffer_tt::Restart(uint64_t offset, size_t size) {
  Attach(std::move(file_), limit_);
  return Refill(offset, std::min(size, largest_read_), 0);
}

// How many bytes to buffer from `offset`. Behind a large piece little is read ahead: the next is
// likely to be large too, and its first part would only have to be moved.
size_t mp4dmux_file_buffer_tt::ChooseExtent(uint64_t offset, uint64_t expected) {
  const bool is_in_order = offset >= start_ && offset <= start_ + fill_ + kSmallGap;
  const bool grows = is_in_order && expected <= kSmallMove;
  read_ahead_ =
      std::max(grows ? std::min(read_ahead_, largest_read_ / 2) * 2 : 0, kSmallestReadAhead);
  return static_cast<size_t>(std::min<uint64_t>(expected + read_ahead_, data_.size()));
}

// Leaves `offset` within or just behind the buffered bytes, with room for `size` bytes from there.
void mp4dmux_file_buffer_tt::MakeRoom(uint64_t offset, size_t size) {
  if (!Holds(offset, 0)) {
    start_ = offset;
    fill_ = 0;
  }
  const auto spent = static_cast<size_t>(offset - start_);
  if (fill_ - spent <= kSmallMove || size > data_.size() - spent) {
    fill_ -= spent;
    std::memmove(data_.data(), data_.data() + spent, fill_);
    start_ = offset;
  }
}

Status mp4dmux_file_buffer_tt::Refill(uint64_t offset, size_t size, size_t wanted) {
  if (!file_) return Status::kReadError;
  // Only a file that has grown since it was opened has a sample that does not fit.
  if (size > data_.size()) data_.resize(size);
  MakeRoom(offset, std::max(size, wanted));

  const uint64_t needed_end = offset + size;
  const uint64_t end = std::max(needed_end, std::min(offset + wanted, limit_));
  const auto room = std::span(data_).first(static_cast<size_t>(end - start_));
  while (start_ + fill_ < needed_end) {
    const std::span<uint8_t> rest = room.subspan(fill_);
    size_t got = 0;
    RETURN_IF_FAILED(file_->ReadAt(rest, start_ + fill_, got));
    fill_ += got;
    if (got != 0) end_read_ = std::max(end_read_, start_ + fill_);
    // Even a read that brought all that was needed may have met the end of a file that is
    // smaller than the size it was said to have.
    has_come_up_short_ = has_come_up_short_ || got < rest.size();
    if (got == 0) break;
  }
  return Status::kOk;
}

Status mp4dmux_file_buffer_tt::ProbeEnd(uint64_t size) {
  if (has_come_up_short_ || end_read_ >= size || !file_) return Status::kOk;
  std::array<uint8_t, 1> last{};
  size_t got = 0;
  RETURN_IF_FAILED(file_->ReadAt(last, size - 1, got));
  has_come_up_short_ = got == 0;
  if (got != 0) end_read_ = size;
  return Status::kOk;
}

void mp4dmux_file_buffer_tt::Sleep() {
  file_.reset();
  data_ = AppBytes(callbacks_);
}

bool mp4dmux_file_buffer_tt::Wake(std::unique_ptr<InputFile> file) {
  if (!AllocateData()) return false;
  file_ = std::move(file);
  const size_t fill = std::exchange(fill_, 0);
  if (fill == 0 || (!Failed(Refill(start_, 1, fill)) && fill_ != 0)) return true;
  fill_ = fill;
  Sleep();
  return false;
}

MP4DataReader::MP4DataReader(mp4dmux_file_buffer_tt& buffer, std::unique_ptr<InputFile> file,
                             uint64_t size)
    : buffer_(buffer), size_(size) {
  buffer_.Attach(std::move(file), size);
}

// No byte where the file should have more is its end, not a failure: a file behind the
// application's callbacks may be shorter than they say.
Status MP4DataReader::ReadAt(std::span<uint8_t> target, uint64_t position, size_t& got) {
  if (target.size() > std::min(kSmallMove, buffer_.GetCapacity())) {
    RETURN_IF_FAILED(buffer_.GetFile()->ReadAt(target, position, got));
  } else {
    std::span<uint8_t> bytes;
    RETURN_IF_FAILED(buffer_.Load(position, target.size(), 0, bytes));
    std::ranges::copy(bytes, target.begin());
    got = bytes.size();
  }
  return Status::kOk;
}
