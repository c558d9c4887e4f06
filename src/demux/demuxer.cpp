/*
 * Holds one open file's movie parser, its stream list and a table of numbered parsers, and passes
 * each call on to the parser that its number names. Open fills the stream list and the file
 * information; only then can NewParser build a parser, from the movie parser's sample index and
 * that list. Work that allocates runs inside HasMemoryFor, whose failure becomes kMissing.
 */
#include "demux/demuxer.h"

#include <array>

#include "boxes/metadata/meta.h"
#include "demux/movie_parser.h"
#include "demux/parser.h"

namespace {

class CMP4Demuxer final : public IMP4Demuxer {
 public:
  // Open hands both values to the movie parser, so they have to be set before it.
  void SetCallbacks(bool stops_early, const mp4dmux_callbacks_tt& callbacks) override {
    stops_early_ = stops_early;
    callbacks_ = callbacks;
  }

  Status Open(IMP4DataReader& reader) override {
    Close();
    Status status = Status::kOk;
    const bool had_memory = HasMemoryFor([&] {
      movie_parser_ = std::make_unique<CMP4MovieParser>(callbacks_, stops_early_);
      status = movie_parser_->Parse(reader, streams_, file_info_);
    });
    return had_memory ? status : Status::kMissing;
  }

  void Close() override {
    // The parsers were built on the stream list and the sample index, so they go before either.
    parsers_ = {};
    streams_.Clear();
    movie_parser_.reset();
  }

  const MovieFileInfo& GetFileInfo() const override { return file_info_; }
  size_t GetStreamCount() const override { return streams_.GetCount(); }

  Status GetStreamInfo(size_t index, StreamInfoRecord& record) const override {
    const demux_mp4::CStreamInfoBase* stream = streams_.FindByIndex(index);
    if (!stream) return Status::kInvalidArgument;
    if (!HasMemoryFor([&] { record = stream->GetRecord(); })) return Status::kMissing;
    // Two fields make a frame: 120 samples of 200,000 units become 60 of 400,000. Only the
    // caller's copy changes, not the stream's own record.
    if (record.has_field_pairs) {
      record.sample_count /= 2;
      record.sample_duration_100ns *= 2;
    }
    return Status::kOk;
  }

  std::optional<std::string_view> GetUVMetaData() const override {
    const CMP4MovieAtom* movie = movie_parser_ ? movie_parser_->GetMovieBox() : nullptr;
    const auto* meta = movie ? movie->FindChild<CGenericMetaAtom>("meta"_4cc) : nullptr;
    const CMP4HandlerReferenceAtom* handler = meta ? meta->GetHandlerReference() : nullptr;
    // The text counts only if the movie's meta box names this handler; without the box, the
    // handler or the XML there is none.
    if (!handler || handler->GetHandlerType() != "cfmd"_4cc) return std::nullopt;
    const auto* xml = meta->FindChild<CMP4PlainXMLAtom>("xml "_4cc);
    if (!xml) return std::nullopt;
    return xml->GetText();
  }

  Status NewParser(ParserOptions options, int& parser) override {
    // The first empty slot is taken, so the number of a freed parser is given out again.
    const auto slot = std::find(parsers_.begin(), parsers_.end(), nullptr);
    const auto make = [&] {
      *slot = std::make_unique<CMP4Parser>(movie_parser_->GetSampleIndex(), streams_, options);
    };
    // `make` has to come last, since it writes through `slot`, which must not be the end of the
    // table. If memory fails, the slot stays empty.
    if (!movie_parser_ || slot == parsers_.end() || !HasMemoryFor(make)) return Status::kMissing;
    parser = static_cast<int>(slot - parsers_.begin()) + 1;
    return Status::kOk;
  }

  Status FreeParser(int parser) override {
    if (!FindParser(parser)) return Status::kInvalidArgument;
    parsers_[parser - 1].reset();
    return Status::kOk;
  }

  Status ResetParser(int parser) override {
    CMP4Parser* found = FindParser(parser);
    if (!found) return Status::kInvalidArgument;
    found->Reset();
    return Status::kOk;
  }

  void ResetAllParsers() override {
    for (const auto& parser : parsers_) {
      // This is Clear, not the Reset of ResetParser. The parsers keep their slots and numbers.
      if (parser) parser->Clear();
    }
  }

  // The deliverer stays the caller's: its protected destructor keeps it from being deleted through
  // this pointer.
  Status AttachDeliverer(int parser, uint32_t track_id, IMP4DataDeliverer* deliverer) override {
    CMP4Parser* found = FindParser(parser);
    return found ? found->AttachDeliverer(track_id, deliverer) : Status::kInvalidArgument;
  }

  Status PushData(int parser, ParseWindow& window) override {
    CMP4Parser* found = FindParser(parser);
    return found ? found->PushData(window) : Status::kInvalidArgument;
  }

  Status CloseCutSample(int parser) override {
    CMP4Parser* found = FindParser(parser);
    return found ? found->CloseCutSample() : Status::kInvalidArgument;
  }

  Status Seek(int parser, SeekRequest& request) override {
    CMP4Parser* found = FindParser(parser);
    return found ? found->Seek(request) : Status::kInvalidArgument;
  }

  Status FindKeyFrame(int parser, SeekRequest& request) override {
    CMP4Parser* found = FindParser(parser);
    return found ? found->FindKeyFrame(request) : Status::kInvalidArgument;
  }

 private:
  static constexpr int kMaxParsers = 32;

  // The range is checked before the table is read. Null stands for 0, for 33 and for the number of
  // an empty slot alike.
  CMP4Parser* FindParser(int parser) const {
    return parser >= 1 && parser <= kMaxParsers ? parsers_[parser - 1].get() : nullptr;
  }

  bool stops_early_ = false;
  mp4dmux_callbacks_tt callbacks_;
  MovieFileInfo file_info_;
  // Members are destroyed from the last to the first, so the order of these three gives the same
  // sequence as Close: parsers, streams, movie parser.
  std::unique_ptr<CMP4MovieParser> movie_parser_;
  demux_mp4::CStreamInfoCollector streams_;
  std::array<std::unique_ptr<CMP4Parser>, kMaxParsers> parsers_;
};

}  // namespace

std::unique_ptr<IMP4Demuxer> CreateMP4Demuxer() { return std::make_unique<CMP4Demuxer>(); }
