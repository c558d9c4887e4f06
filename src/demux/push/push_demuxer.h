#pragma once

#include <memory>

#include "demux/data_deliverer.h"
#include "demux/stream_record.h"
#include "io/base_stream.h"

// Takes a file apart as its bytes arrive.
class IDemuxer {
 public:
  virtual ~IDemuxer() = default;

  virtual void SetSettings(const mp4dmux_push_settings& settings) = 0;

  // `block` begins at the position. Only whole samples and, but for media data, whole boxes are
  // consumed, and nothing behind a movie box. A box that is damaged is consumed all the same.
  virtual void PushData(ByteView block) = 0;
  // Takes the unread bytes of a stream over memory as media data, and skips those that it consumed.
  virtual Status DeliverStreamRest(CMP4BaseStream& stream) = 0;
  // The bytes consumed so far, which is true also after an exception.
  virtual uint64_t GetPosition() const = 0;
  // Has the next bytes read as a box header.
  virtual void Reset() = 0;

  virtual uint64_t GetDurationTicks() const = 0;
  // Streams count from 0, in the order in which movie boxes have set them up; null behind the last.
  virtual const StreamInfoRecord* GetStreamInfo(size_t stream) const = 0;
  virtual ByteView GetDecoderSpecificInfoByTrack(uint32_t track_id) const = 0;
  virtual bool AttachDeliverer(uint32_t track_id, IMP4DataDeliverer* deliverer) = 0;
};

std::unique_ptr<IDemuxer> CreateDemuxerPush();
