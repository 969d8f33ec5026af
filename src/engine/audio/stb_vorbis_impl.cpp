// The browser's Ogg Vorbis decoder (stb_vorbis), compiled once; the desktop reads sound files with
// libvorbisfile. Only whole-file decoding from memory is used, so the streaming and file APIs stay
// out.
#ifdef __EMSCRIPTEN__
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_vorbis.h>
#pragma GCC diagnostic pop
#endif
