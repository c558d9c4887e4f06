#include "demux/push/push_demuxer.h"

#include "demux/push/push_core.h"
#include "demux/shared_bytes.h"
#include "spl/saturate.h"

namespace {

// Walks the top-level boxes, and matches the media data against the index.
class CDemuxerPush final : public IDemuxer {
 public:
  void SetSettings(const mp4dmux_push_settings& settings) override {
    box_settings_.start_code_form = settings.start_code_form != 0;
    core_.SetSwitches(settings);
  }

  void PushData(ByteView block) override;
  Status DeliverStreamRest(CMP4BaseStream& stream) override;
  uint64_t GetPosition() const override { return position_; }
  void Reset() override { media_end_.reset(); }

  uint64_t GetDurationTicks() const override { return core_.GetDurationTicks(); }
  const StreamInfoRecord* GetStreamInfo(size_t stream) const override {
    return stream < core_.GetStreams().size() ? &core_.GetStreams()[stream] : nullptr;
  }
  ByteView GetDecoderSpecificInfoByTrack(uint32_t track_id) const override {
    return core_.GetDecoderSpecificInfoByTrack(track_id);
  }
  bool AttachDeliverer(uint32_t track_id, IMP4DataDeliverer* deliverer) override {
    return core_.AttachDeliverer(track_id, deliverer);
  }

 private:
  static constexpr uint64_t kEndless = std::numeric_limits<uint64_t>::max();

  // These two return whether to go on with what is left of `bytes`.
  bool ParseBox(ByteView bytes);
  bool DeliverMediaData(ByteView bytes, uint64_t media_end);

  void BeginMediaData(const CMP4BaseAtom& header);
  void ReadMovie(const CMP4BaseAtom& header, CMP4BaseStream& stream);
  void ReadFragment(const CMP4BaseAtom& header, CMP4BaseStream& stream);
  void IndexPendingFragment(std::optional<uint64_t> data_start);
  template <class Index>
  void ReplaceIndex(Index index);

  MP4AtomSettings box_settings_ = {.keep_avc_rate = false};
  PushDemuxCore core_;
  bool has_movie_ = false;
  // Its samples may begin with the payload of the next box, so they are indexed when that arrives.
  std::unique_ptr<CMovieFragmentAtom> pending_fragment_;
  uint64_t position_ = 0;
  std::optional<uint64_t> media_end_;  // While inside an "mdat".
  SharedBytesAllowance shared_;
};

void CDemuxerPush::PushData(ByteView block) {
  const uint64_t start = position_;
  for (bool goes_on = true; goes_on;) {
    const ByteView rest = block.subspan(static_cast<size_t>(position_ - start));
    goes_on = media_end_ ? DeliverMediaData(rest, *media_end_) : ParseBox(rest);
  }
}

Status CDemuxerPush::DeliverStreamRest(CMP4BaseStream& stream) {
  if (!stream.GetBuffer()) return Status::kMissing;
  const uint64_t start = position_;
  DeliverMediaData(
      {stream.GetBuffer() + stream.GetPosition(), static_cast<size_t>(stream.GetBytesLeft())},
      media_end_.value_or(kEndless));
  return stream.Skip(position_ - start);
}

bool CDemuxerPush::ParseBox(ByteView bytes) {
  CMP4BaseStream stream(bytes);
  stream.SetBaseOffset(position_);
  CMP4BaseAtom header;
  if (header.Read(stream) != Status::kOk) return false;
  const FourCC type = header.GetType();
  if (type == "mdat"_4cc) {
    BeginMediaData(header);
    return true;
  }
  if (header.GetSize() > bytes.size()) return false;

  // What has arrived behind a box must have no bearing on how it is read.
  const auto size = static_cast<size_t>(std::max(header.GetSize(), header.GetBytesRead()));
  CMP4BaseStream body(bytes.first(size).subspan(static_cast<size_t>(header.GetBytesRead())));
  body.SetBaseOffset(position_ + header.GetBytesRead());
  body.MarkAsExcerpt();

  position_ += size;
  CMP4BaseAtom::SetSettings(box_settings_);
  if (type == "moov"_4cc) ReadMovie(header, body);
  if (type == "moof"_4cc) ReadFragment(header, body);
  return type != "moov"_4cc;
}

void CDemuxerPush::BeginMediaData(const CMP4BaseAtom& header) {
  const uint64_t end =
      header.ExtendsToEnd() ? kEndless : SaturatingAdd(position_, header.GetSize());
  position_ += header.GetBytesRead();
  media_end_ = std::max(end, position_);
  IndexPendingFragment(position_);
}

// A box that fails, or finds no memory, leaves the samples before the failure to be delivered.
template <class Index>
void CDemuxerPush::ReplaceIndex(Index index) {
  core_.ClearIndex();
  static_cast<void>(HasMemoryFor([&] { static_cast<void>(index()); }));
  static_cast<void>(HasMemoryFor([&] { core_.FinishIndex(); }));
}

void CDemuxerPush::ReadMovie(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  has_movie_ = true;
  pending_fragment_.reset();
  ReplaceIndex([&] {
    CMP4MovieAtom movie;
    RETURN_IF_FAILED(movie.ReadBody(header, stream));
    return core_.SetUpMovie(movie, position_);
  });
}

void CDemuxerPush::ReadFragment(const CMP4BaseAtom& header, CMP4BaseStream& stream) {
  IndexPendingFragment(std::nullopt);
  ReplaceIndex([&] {
    // Not kept if memory runs out, which may leave a run without its entries.
    auto fragment = std::make_unique<CMovieFragmentAtom>();
    const Status status = fragment->ReadBody(header, stream);
    pending_fragment_ = std::move(fragment);
    return status;
  });
}

void CDemuxerPush::IndexPendingFragment(std::optional<uint64_t> data_start) {
  if (const std::unique_ptr<CMovieFragmentAtom> fragment = std::move(pending_fragment_)) {
    ReplaceIndex([&] { return core_.IndexFragment(*fragment, data_start, position_); });
  }
}

bool CDemuxerPush::DeliverMediaData(ByteView bytes, uint64_t media_end) {
  if (!has_movie_ && position_ != media_end) return false;
  const uint64_t start = position_;
  const uint64_t end = std::min(start + bytes.size(), media_end);
  uint64_t delivered_end = start;
  for (SampleCursor& cursor = core_.GetCursor(); !cursor.IsAtEnd(); cursor.Advance()) {
    const SampleIndexEntry& entry = cursor.GetEntry();
    if (entry.offset > end) break;
    // A sample may share bytes with one before it. Only those of an earlier write are gone.
    if (entry.offset < start || entry.GetEnd() > media_end) continue;
    if (entry.GetEnd() > end) {
      position_ = entry.offset;
      return false;
    }
    const uint64_t shared = GetSharedBytes(entry, delivered_end);
    if (!shared_.Allows(shared, delivered_end)) continue;
    shared_.Take(shared);
    // A sample that is refused costs the stream nothing but itself.
    static_cast<void>(
        core_.Send(bytes.subspan(static_cast<size_t>(entry.offset - start), entry.size)));
    delivered_end = std::max(delivered_end, entry.GetEnd());
  }
  position_ = end;
  if (end == media_end) media_end_.reset();
  return end == media_end;
}

}  // namespace

std::unique_ptr<IDemuxer> CreateDemuxerPush() { return std::make_unique<CDemuxerPush>(); }
