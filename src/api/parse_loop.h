#pragma once

#include "api/parser.h"

// The two ways to drive a parser.

// The body of mp4DemuxPush.
uint32_t mp4dmux_push_parser(mp4dmux_parser_tt& parser);

// The send_info of a byte stream in pull mode, whose owner_context is its parser.
uint32_t mp4dmux_pull_send_info(bufstream_tt* stream, uint32_t offset, uint32_t id, void* record,
                                uint32_t size) noexcept;
