#pragma once

#include "spl/bytes.h"

namespace SPL_MPEG4 {

struct MPEG4DescriptorDecoderConfig;
struct MPEG4DescriptorES;
struct MPEG4DescriptorIOD;
struct MPEG4DescriptorOD;
struct MPEG4DescriptorSLConfig;

// Walks a run of descriptors and hands each valid one of a known kind to its callback.
class MPEG4DescriptorParser {
 public:
  virtual ~MPEG4DescriptorParser() = default;

  void ParseDescriptors(ByteView data);

  virtual void OnIOD(const MPEG4DescriptorIOD&) {}
  virtual void OnOD(const MPEG4DescriptorOD&) {}
  virtual void OnES(const MPEG4DescriptorES&) {}
  virtual void OnSLConfig(const MPEG4DescriptorSLConfig&) {}
  virtual void OnDecoderConfig(const MPEG4DescriptorDecoderConfig&) {}

 private:
  template <class Kind>
  void Dispatch(ByteView data, void (MPEG4DescriptorParser::*callback)(const Kind&));
};

}  // namespace SPL_MPEG4
