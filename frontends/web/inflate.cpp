// SPDX-License-Identifier: MIT
// stb_image's inflater, the only part of it the web player uses (the
// package's members are deflated); everything else of it is left out.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_SUPPORT_ZLIB
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_JPEG
#define STBI_NO_PNG
#define STBI_NO_BMP
#define STBI_NO_PSD
#define STBI_NO_TGA
#define STBI_NO_GIF
#define STBI_NO_PIC
#define STBI_NO_PNM
#include <stb_image.h>

#include <cstring>

// Inflates a raw deflate stream into `capacity` bytes at `out`: the number
// of bytes it gave, -2 when it would give more than that, -1 when it is
// damaged.  The inflater tells the two failures apart only by its failure
// reason, which stays from call to call and is not set by every failure,
// so it is cleared first.
extern "C" int pav_inflate(char* out, int capacity, const char* in, int length) {
  stbi__g_failure_reason = nullptr;
  int n = stbi_zlib_decode_noheader_buffer(out, capacity, in, length);
  if (n >= 0) return n;
  const char* why = stbi__g_failure_reason;
  return why && std::strcmp(why, "output buffer limit") == 0 ? -2 : -1;
}
