#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "demux/dispatcher.h"
#include "demux/file_info.h"
#include "io/data_reader.h"

// One open file: its streams, and up to 32 parsers that deliver them. Parsers are numbered from 1;
// a number that names none gives kInvalidArgument.
class IMP4Demuxer {
 public:
  virtual ~IMP4Demuxer() = default;

  // With `stops_early`, Open reads no further than the movie box and the first media data.
  virtual void SetCallbacks(bool stops_early, const mp4dmux_callbacks_tt& callbacks) = 0;
  // `reader` is not used afterwards.
  virtual Status Open(IMP4DataReader& reader) = 0;
  virtual void Close() = 0;

  virtual const MovieFileInfo& GetFileInfo() const = 0;
  virtual size_t GetStreamCount() const = 0;
  // Counts and durations are those of frames, also where each sample is a field.
  virtual Status GetStreamInfo(size_t index, StreamInfoRecord& record) const = 0;
  // The DECE metadata text.
  virtual std::optional<std::string_view> GetUVMetaData() const = 0;

  virtual Status NewParser(ParserOptions options, int& parser) = 0;
  virtual Status FreeParser(int parser) = 0;
  virtual Status ResetParser(int parser) = 0;
  virtual void ResetAllParsers() = 0;
  virtual Status AttachDeliverer(int parser, uint32_t track_id, IMP4DataDeliverer* deliverer) = 0;
  virtual Status PushData(int parser, ParseWindow& window) = 0;
  // No more of the file will be read: a sample that its end cut is handed over as it is, not whole.
  virtual Status CloseCutSample(int parser) = 0;
  virtual Status Seek(int parser, SeekRequest& request) = 0;
  virtual Status FindKeyFrame(int parser, SeekRequest& request) = 0;
};

std::unique_ptr<IMP4Demuxer> CreateMP4Demuxer();
