#pragma once

#include <memory>
#include <vector>

#include "demux/data_deliverer.h"
#include "demux/stream_record.h"
#include "demux/track_search.h"

// A seek or a key-frame query, and its answer.
struct SeekRequest {
  struct Sample {
    uint32_t sample_number = 0;  // In presentation order.
    uint32_t decode_number = 0;
    double start_100ns = 0;
    uint64_t offset = 0;
    uint32_t size = 0;
  };

  uint32_t track_id = 0;
  uint64_t sample = 0;  // A frame, for uncompressed audio and for pairs of fields.
  double seconds = 0;   // Above 0, it takes the place of `sample`.
  bool is_forward = false;
  bool is_at_sample = false;
  // Delivery of the stream begins, at its first sample in the file; `sample` and `seconds` are not
  // read.
  bool is_start = false;

  Sample key_frame;
  Sample found;
};

namespace demux_mp4 {

// One stream of a file: its description, its seeking, and where it stands in its delivery. Each
// parser has clones of its own, which share the description and the search tables.
class CStreamInfoBase {
 public:
  CStreamInfoBase(StreamInfoRecord record, const TrackIndex& track);
  virtual ~CStreamInfoBase() = default;

  // The clone has no deliverer.
  virtual std::unique_ptr<CStreamInfoBase> Clone() const = 0;
  // Fills in the answer and sets the position.
  virtual Status Seek(SeekRequest& request) = 0;
  // Answers with the nearest key frame other than the sample itself, and moves nothing.
  virtual Status FindKeyFrame(SeekRequest& request) = 0;
  // Goes to the first sample in the file, which becomes both the key frame and the sample found.
  Status GoToStart(SeekRequest& request);

  const StreamInfoRecord& GetRecord() const { return *record_; }
  const TrackIndex& GetTrack() const { return search_->GetTrack(); }
  uint32_t GetPosition() const { return position_; }  // The sample that the last seek leads to.

  void AttachDeliverer(IMP4DataDeliverer* deliverer) { deliverer_ = deliverer; }
  IMP4DataDeliverer& GetDeliverer() const { return *deliverer_; }
  bool WantsData() const { return deliverer_ && deliverer_->WantsData(); }

  bool Accepts(uint64_t offset) const { return offset >= accept_offset_; }
  void Reset() { accept_offset_ = 0; }
  // From now on the stream takes nothing from before the place where it was last sought.
  void Rewind() { accept_offset_ = seek_offset_; }

 protected:
  CStreamInfoBase(const CStreamInfoBase& other);

  TrackSearch& GetSearch() const { return *search_; }
  SeekRequest::Sample Describe(uint32_t number) const;
  void MoveTo(uint32_t position, uint64_t seek_offset);

 private:
  std::shared_ptr<const StreamInfoRecord> record_;
  std::shared_ptr<TrackSearch> search_;
  IMP4DataDeliverer* deliverer_ = nullptr;
  uint32_t position_ = 0;
  uint64_t seek_offset_ = 0;
  uint64_t accept_offset_ = 0;
};

class CStreamInfoVideo final : public CStreamInfoBase {
 public:
  using CStreamInfoBase::CStreamInfoBase;
  std::unique_ptr<CStreamInfoBase> Clone() const override;
  Status Seek(SeekRequest& request) override;
  Status FindKeyFrame(SeekRequest& request) override;

 private:
  std::optional<uint32_t> FindSample(const SeekRequest& request) const;
};

// The streams of a file, or a parser's clones of them.
class CStreamInfoCollector {
 public:
  CStreamInfoCollector() = default;
  CStreamInfoCollector(const CStreamInfoCollector& other);
  CStreamInfoCollector& operator=(const CStreamInfoCollector&) = delete;

  void Add(std::unique_ptr<CStreamInfoBase> stream) { streams_.push_back(std::move(stream)); }
  void Clear() { streams_.clear(); }

  size_t GetCount() const { return streams_.size(); }
  // Each gives the first stream that fits, or null.
  CStreamInfoBase* FindByIndex(size_t index) const;
  CStreamInfoBase* FindById(uint32_t track_id) const;
  CStreamInfoBase* FindByTrack(const TrackIndex& track) const;

  void RewindAll();
  void RewindActiveStreams();

 private:
  std::vector<std::unique_ptr<CStreamInfoBase>> streams_;
};

}  // namespace demux_mp4

class CStreamInfoAudio final : public demux_mp4::CStreamInfoBase {
 public:
  using CStreamInfoBase::CStreamInfoBase;
  std::unique_ptr<CStreamInfoBase> Clone() const override;
  Status Seek(SeekRequest& request) override;
  Status FindKeyFrame(SeekRequest& /*request*/) override { return Status::kNotFound; }

 private:
  std::optional<uint32_t> FindSample(const SeekRequest& request) const;
};

class CStreamInfoTimecode final : public demux_mp4::CStreamInfoBase {
 public:
  using CStreamInfoBase::CStreamInfoBase;
  std::unique_ptr<CStreamInfoBase> Clone() const override;
  // A timecode stream is one sample.
  Status Seek(SeekRequest& request) override { return GoToStart(request); }
  Status FindKeyFrame(SeekRequest& /*request*/) override { return Status::kNotSupported; }
};
