#pragma once

#include "spl/bytes.h"

namespace SPL_MPEG4 {

class MPEG4DescriptorDecoderConfig;
class MPEG4DescriptorES;
class MPEG4DescriptorIOD;
class MPEG4DescriptorOD;
class MPEG4DescriptorSLConfig;

// Walks a run of descriptors and hands each valid one of a known kind to its callback.
class MPEG4DescriptorParser {
 public:
  virtual ~MPEG4DescriptorParser() = default;

  void ParseDescriptors(ByteView data);

  virtual void OnIOD(const MPEG4DescriptorIOD& /*object*/) {}
  virtual void OnOD(const MPEG4DescriptorOD& /*object*/) {}
  virtual void OnES(const MPEG4DescriptorES& /*stream*/) {}
  virtual void OnSLConfig(const MPEG4DescriptorSLConfig& /*config*/) {}
  virtual void OnDecoderConfig(const MPEG4DescriptorDecoderConfig& /*config*/) {}

 private:
  template <class Kind>
  void Dispatch(ByteView data, void (MPEG4DescriptorParser::*callback)(const Kind&));
};

}  // namespace SPL_MPEG4
