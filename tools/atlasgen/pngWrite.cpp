/*
 * Writes a cairo ARGB32 surface to disk as an RGBA PNG through libpng. writeUnfilteredPng checks
 * the surface, then owns the file, the libpng structs and a one-row buffer, while writeRows
 * converts and writes the image a row at a time. Since cleanup stays with the caller, it runs the
 * same whether writeRows ends normally or after a libpng error.
 */
#include "pngWrite.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace atlasgen {

namespace {

// Cairo keeps premultiplied native-endian ARGB; a PNG holds straight RGBA. The same rounding
// as cairo's own writer.
void unpremultiply(const unsigned char* in, int width, unsigned char* out) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t p;
    std::memcpy(&p, in + 4 * x, 4);
    const unsigned a = p >> 24;
    unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    // Zero alpha has no colour to recover and would divide by zero. Otherwise adding a / 2 rounds
    // to nearest: a premultiplied 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    if (a == 0) {
      r = g = b = 0;
    } else if (a < 255) {
      r = (r * 255 + a / 2) / a;
      g = (g * 255 + a / 2) / a;
      b = (b * 255 + a / 2) / a;
    }
    unsigned char* o = out + 4 * x;
    o[0] = static_cast<unsigned char>(r);
    o[1] = static_cast<unsigned char>(g);
    o[2] = static_cast<unsigned char>(b);
    o[3] = static_cast<unsigned char>(a);
  }
}

// libpng reports a failure by a long jump back here: nothing in this frame changes after the
// setjmp, so nothing is clobbered.
bool writeRows(png_structp png, png_infop info, FILE* f, const unsigned char* data, int w, int h, int stride,
               unsigned char* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Must be set before the rows are written; otherwise libpng chooses the filters itself.
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    unpremultiply(data + static_cast<std::size_t>(y) * stride, w, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool writeUnfilteredPng(cairo_surface_t* surface, const std::string& path) {
  cairo_surface_flush(surface);
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return false;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || w <= 0 || h <= 0) return false;

  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Allocated here and not in writeRows, so a long jump cannot skip its destructor.
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * 4);
  const bool ok = png && info && writeRows(png, info, f, data, w, h, stride, row.data());
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  // fclose comes first so that the file is closed even when ok is false, and a failed final flush
  // counts as failure.
  return std::fclose(f) == 0 && ok;
}

}  // namespace atlasgen
