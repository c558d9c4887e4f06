// The push family, given the input once in one piece and once in blocks of varying size.

#include <algorithm>
#include <optional>

#include "application.h"
#include "choices.h"

namespace {

// One instance, which adds each stream as soon as it is known.
class Client {
 public:
  explicit Client(const mp4dmux_push_settings& settings)
      : instance_(mp4DemuxPushNew(GetCallback, nullptr, &settings)) {
    REQUIRE(mp4DemuxPushInitStream(instance_, &input_) == 0);
  }
  Client(const Client&) = delete;
  ~Client() { mp4DemuxPushFree(instance_); }

  // Offers `data` as it would arrive in blocks of the sizes that `next_size` gives.
  template <class NextSize>
  void Feed(ByteView data, NextSize next_size) {
    for (size_t arrived = 0; arrived < data.size();) {
      // What is held back at least doubles, as it is copied for each offer.
      arrived += std::min(std::max(next_size(), arrived - taken_), data.size() - arrived);
      while (Offer(data.first(arrived).subspan(taken_))) {
      }
    }
  }

  size_t GetBytesTaken() const { return taken_; }
  uint64_t GetDeliveryCount() const { return delivery_count_; }
  const Digest& GetDigest() const { return digest_; }

 private:
  static Client& Of(bufstream_tt* stream) { return *static_cast<Client*>(stream->context); }

  static uint32_t Write(bufstream_tt* stream, const uint8_t* data, uint32_t size) {
    Client& client = Of(stream);
    REQUIRE(!client.written_);
    client.written_ = size;
    client.digest_.Add(stream - client.outputs_);
    client.digest_.Add({data, size});
    return size;
  }

  static uint32_t TakeRecord(bufstream_tt* stream, uint32_t /*offset*/, uint32_t id, void* record,
                             uint32_t size) {
    REQUIRE(id == MP4DMUX_INFO_SAMPLE_TIME && size == sizeof(mp4dmux_sample_time_tt));
    const auto& time = *static_cast<mp4dmux_sample_time_tt*>(record);
    Client& client = Of(stream);
    REQUIRE(client.written_ == +time.size && time.start_ticks <= time.end_ticks);
    client.written_.reset();
    client.digest_.Add(time.start_ticks);
    client.digest_.Add(time.end_ticks);
    ++client.delivery_count_;
    return 0;
  }

  // The bytes are gone after the call, and have nothing readable around them.
  bool Offer(ByteView bytes) {
    const Bytes block(bytes.begin(), bytes.end());
    const uint32_t taken =
        input_.write_data(&input_, block.data(), static_cast<uint32_t>(block.size()));
    REQUIRE(taken <= block.size() && std::ranges::equal(block, bytes));
    taken_ += taken;
    AddNewStreams();
    return taken != 0;
  }

  void AddNewStreams() {
    file_info_struct info{};
    if (mp4DemuxPushGetFileInfo(instance_, &info) != 0) return;
    REQUIRE(info.total_size == taken_ && info.stream_count <= MP4DMUX_MAX_STREAMS);
    for (; stream_count_ < static_cast<int32_t>(info.stream_count); ++stream_count_) {
      mp4dmux_stream_format_tt format{};
      REQUIRE(mp4DemuxPushGetStreamFormat(instance_, &format, stream_count_) == 0);
      TouchFormat(format);
      digest_.Add(format.stream_type);
      outputs_[stream_count_] = {.write_data = Write, .send_info = TakeRecord, .context = this};
      const mp4dmux_stream_settings settings = {stream_count_, &outputs_[stream_count_]};
      REQUIRE(mp4DemuxPushAddStream(instance_, &settings) == 0);
    }
  }

  mp4dmux_push_instance_tt* instance_;
  bufstream_tt input_{};
  bufstream_tt outputs_[MP4DMUX_MAX_STREAMS]{};
  int32_t stream_count_ = 0;
  size_t taken_ = 0;
  std::optional<uint32_t> written_;  // Until its record has come.
  uint64_t delivery_count_ = 0;
  Digest digest_;
};

// A box without a size, other than media data, ends where its block does.
bool HasBoxWithoutSize(ByteView data) {
  while (data.size() >= 8) {
    const std::string_view type(reinterpret_cast<const char*>(&data[4]), 4);
    uint64_t size = LoadBigEndian<uint32_t>(data.data());
    const bool is_large = size == 1;
    if (is_large && data.size() >= 16) size = LoadBigEndian<uint64_t>(&data[8]);
    if (size == 0) return type != "mdat" || is_large;
    size = std::max<uint64_t>(size, (is_large ? 16 : 8) + (type == "uuid" ? 16 : 0));
    data = data.subspan(std::min<uint64_t>(size, data.size()));
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint64_t kManyDeliveries = 50'000;

  const ByteView input(data, size);
  Choices choices(input);
  const mp4dmux_push_settings settings = {.adts_headers = choices.Flag(),
                                          .start_code_form = choices.Flag(),
                                          .amr_header = choices.Flag()};
  Client in_blocks(settings);
  in_blocks.Feed(input, [&] { return choices.OneOf<size_t>({509, 1, 7, 8, 64, 4096}); });
  // Any input may claim a million samples. The time limit is meant for one pass over them.
  if (in_blocks.GetDeliveryCount() > kManyDeliveries || HasBoxWithoutSize(input)) return 0;

  Client at_once(settings);
  at_once.Feed(input, [&] { return size; });
  REQUIRE(at_once.GetBytesTaken() == in_blocks.GetBytesTaken());
  REQUIRE(at_once.GetDigest() == in_blocks.GetDigest());
  return 0;
}
