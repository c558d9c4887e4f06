#include <mp4demux/mp4demux.h>
