#pragma once

#include <optional>
#include <span>
#include <vector>

#include "demux/audio_headers.h"
#include "demux/sample_cursor.h"
#include "demux/shared_bytes.h"
#include "demux/start_codes.h"
#include "demux/stream_info.h"

// The bytes of a file, which are read only when they are asked for.
class IMediaSource {
 public:
  // Gives `size` bytes from `offset`, or as many as the file has. They may be changed in place, and
  // live until the next call. `expected` is how many the caller may soon want in one piece.
  virtual Status Load(uint64_t offset, size_t size, uint64_t expected,
                      std::span<uint8_t>& bytes) = 0;
  // The most bytes that one Load gives without taking more memory.
  virtual size_t GetCapacity() const = 0;

 protected:
  ~IMediaSource() = default;
};

// The stretch of a file that one parse step may consume, and what it made of it.
struct ParseWindow {
  IMediaSource& source;
  uint64_t offset = 0;
  uint64_t size = 0;

  uint64_t consumed = 0;
  // An empty sample, or one whose bytes lie behind, is delivered without consuming anything.
  bool has_delivered = false;
};

struct ParserOptions {
  bool start_code_form = false;
  bool adts_headers = false;
  bool amr_header = false;
  // The file follows another of a list, whose streams its samples continue.
  bool continues_streams = false;
};

// Walks the samples of a file over one window after another, passes over all that no stream wants,
// and converts and delivers the rest.
class CMP4SendDataDispatcher {
 public:
  CMP4SendDataDispatcher(std::span<const TrackIndex> tracks,
                         const demux_mp4::CStreamInfoCollector& streams, ParserOptions options);

  // Delivers at most one sample, or a piece of one. kEndOfData once all samples lie behind.
  Status Push(ParseWindow& window);

  void SetPosition(const TrackIndex& track, uint32_t number);
  void Rewind();
  void ResetConfigState() { last_description_ = 0; }
  // Gives up on a sample of `track` that has been delivered in part.
  void AbandonSampleOf(const TrackIndex& track);
  // Ends a sample that has been delivered in part, because no more of its file will be read, with a
  // piece that does not call it whole.
  Status CloseCutSample();
  void ForgetStreams();

 private:
  enum class Prefix { kNone, kAdtsHeader, kAmrHeader, kDecoderConfig };

  // What becomes of the samples of one track.
  struct Route {
    demux_mp4::CStreamInfoBase* stream = nullptr;
    Prefix prefix = Prefix::kNone;
    std::optional<StartCodeConverter> converter;
    std::optional<uint32_t> adts_description;  // What adts_header was made for.
    std::optional<AdtsHeader> adts_header;
  };

  // The walk over the file since it was last moved: where it began, and the bytes behind the
  // window that it has delivered once more.
  struct Walk {
    uint64_t start = 0;
    SharedBytesAllowance shared;
  };

  // Where the next piece of a sample lies in the file.
  struct PieceRange {
    uint64_t start = 0;
    uint64_t rest = 0;  // Bytes of the sample from `start` on.
    size_t size = 0;    // Those of them that the window reaches.
    bool is_behind = false;
  };

  static Route MakeRoute(demux_mp4::CStreamInfoBase* stream, ParserOptions options);
  bool CanReach(const SampleIndexEntry& entry, uint64_t window_offset) const;
  Status SendSample(Route& route, ParseWindow& window);
  PieceRange FindPieceRange(const ParseWindow& window) const;
  SamplePiece MakePiece(Route& route, std::span<uint8_t> bytes, uint64_t rest);
  Status SendFirstPiece(Route& route, SamplePiece piece, uint32_t number);
  SamplePiece MakePrefix(Route& route, const SamplePiece& piece, uint32_t number);

  SampleCursor cursor_;
  std::vector<Route> routes_;
  uint64_t end_offset_ = 0;
  uint32_t last_description_ = 0;
  bool continues_streams_ = false;
  bool is_inside_sample_ = false;
  uint64_t next_byte_ = 0;  // Of the sample that has been delivered in part.
  std::optional<Walk> walk_;
};
