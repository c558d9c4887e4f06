#pragma once

#include "api/parser.h"

// The body of mp4DemuxSeek: finds the file that holds the sample, asks its demuxer, and moves the
// parser there. `is_start` is SeekRequest's.
bool mp4dmux_seek(mp4dmux_parser_tt& parser, mp4dmux_seek_info_tt& info, bool is_start = false);
