#pragma once
// Opening an Ogg Vorbis file for decoding, shared by the live stream and the
// offline decoder. Reads the headers and the file's tail only; decodes nothing.
#include <vorbis/vorbisfile.h>

// kBassOk and an open `vf` (release it with ov_clear), or the error code
// that says why the file cannot be played.
int openVorbisFile(const char* path, OggVorbis_File& vf);

// Whether a link of the file (see ov_read_float) has a format we play: any
// channel count, any rate the resampler can bring to 44,100 Hz.
bool playableLink(OggVorbis_File& vf, int link);
