// Indexed PNG pictures through libpng, with control points in a text chunk.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "mkres.h"

namespace mkres {

namespace {

// Reads and writes PNG pictures with libpng, and whole files as bytes. libpng reports an error by
// calling on_png_error, which stores the message in the caller's string and jumps back to the
// setjmp in read_png or write_png; that branch frees the libpng structures and returns false.
// Objects with destructors are therefore created before the setjmp, and the helpers only fill what
// they are given. Reading goes from header to refusal, pixels, palette and points, in that order,
// before the structures are freed.
constexpr const char* kPointsKey = "ornqx-points";

// Closes the stream on every return, including the one after a jump, because it is built before
// setjmp in a frame that is still live. A null stream from a failed open is left alone.
struct File {
  FILE* f;
  explicit File(FILE* file) : f(file) {}
  ~File() {
    if (f) std::fclose(f);
  }
};

// libpng requires that an error handler does not return, hence the jump. The error pointer is the
// string given when the structure was created.
void on_png_error(png_structp png, png_const_charp msg) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = msg;
  std::longjmp(png_jmpbuf(png), 1);
}
// Replaces libpng's default handler, which would print warnings to stderr.
void on_png_warning(png_structp, png_const_charp) {}

// Replaces `points` only when every item parses. "3,4 10,-2" gives two points; "3 ,4" is refused,
// since the space splits it into two items. An empty text gives an empty list.
bool parse_points(const std::string& text, std::vector<Point>& points) {
  std::istringstream in(text);
  std::string item;
  std::vector<Point> out;
  while (in >> item) {
    int x, y;
    char comma;
    std::istringstream pair(item);
    if (!(pair >> x >> comma >> y) || comma != ',') return false;
    out.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
  }
  points = std::move(out);
  return true;
}

// Why a picture cannot be read, or null: only an indexed one is a graphic
// unless true colour is welcome, and a graphic is 1 to 32768 pixels a side.
const char* refusal(bool indexed, bool true_colour_welcome, png_uint_32 w, png_uint_32 h) {
  if (!indexed && !true_colour_welcome)
    return "not an indexed (palette) PNG; convert it first, e.g. with ImageMagick: "
           "convert IN.png -colors 255 PNG8:OUT.png";
  // Checked before read_pixels sizes its buffers from these numbers.
  if (w < 1 || h < 1 || w > 32768 || h > 32768) return "a graphic is 1 to 32768 pixels wide and high";
  return nullptr;
}

// The pixels, one byte each for an indexed picture, else 8-bit RGBA (grey,
// grey with alpha, RGB and RGBA of any depth). libpng may long-jump out of
// here: every object lives in the caller.
void read_pixels(png_structp png, png_infop info, bool indexed, png_uint_32 w, png_uint_32 h,
                 std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows) {
  if (indexed) {
    // Pictures of 1, 2 or 4 bits pack several pixels into a byte; this spreads them to one index a
    // byte without scaling.
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  } else {
    // Expanding brings shallow grey up to 8 bits and turns a transparency chunk into alpha; the
    // added opaque alpha then only reaches pictures that still have none. Together the four
    // settings give 4 bytes a pixel whatever the source.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  // Must follow the settings above and precede the reading, so that libpng's rows match the
  // bytes_per_pixel used for the buffer.
  png_read_update_info(png, info);
  const size_t bytes_per_pixel = indexed ? 1 : 4;
  pixels.resize(static_cast<size_t>(w) * h * bytes_per_pixel);
  rows.resize(h);
  // The rows point into `pixels`, which must not be resized until the image has been read.
  for (png_uint_32 y = 0; y < h; y++) rows[y] = pixels.data() + static_cast<size_t>(y) * w * bytes_per_pixel;
  png_read_image(png, rows.data());
  // Also collects text chunks that follow the image data, so read_points has to run after this.
  png_read_end(png, info);
}

// The picture's palette at 6 bits a component (all 0 for true colour).
void read_palette(png_structp png, png_infop info, bool indexed, Palette& pal) {
  // Entries beyond the PNG's own colours stay black. Dropping two bits takes 255 to 63.
  pal.fill(0);
  png_colorp colours = nullptr;
  int ncolours = 0;
  if (indexed) png_get_PLTE(png, info, &colours, &ncolours);
  for (int i = 0; i < ncolours && i < 256; i++) {
    pal[3 * i] = colours[i].red >> 2;
    pal[3 * i + 1] = colours[i].green >> 2;
    pal[3 * i + 2] = colours[i].blue >> 2;
  }
}

// The control points kept in the picture's text chunk, if any.
void read_points(png_structp png, png_infop info, std::vector<Point>& points) {
  png_textp texts = nullptr;
  int ntexts = 0;
  // The texts belong to `info` and are gone once it is destroyed, so the points are copied out
  // before that.
  png_get_text(png, info, &texts, &ntexts);
  // If the key occurs more than once, the last text that parses wins; a malformed one leaves the
  // points as they were.
  for (int i = 0; i < ntexts; i++)
    if (std::strcmp(texts[i].key, kPointsKey) == 0) parse_points(texts[i].text, points);
}

}  // namespace

bool read_png(const std::string& path, Graphic& g, Palette& pal, std::string& error, TrueColourPicture* true_colour) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file.f) {
    error = "cannot open " + path;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both failures, as info is null when png is.
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  // Everything libpng may long-jump over lives outside this frame.
  Graphic out;
  TrueColourPicture rgba;
  std::vector<png_bytep> rows;
  // Returns 0 at first and 1 after an error, so this branch runs only on a jump. It must be set
  // before the calls below, which may fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + ": " + error;
    return false;
  }
  png_init_io(png, file.f);
  png_read_info(png, info);
  const bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (const char* why = refusal(indexed, true_colour != nullptr, w, h)) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + ": " + why;
    return false;
  }
  read_pixels(png, info, indexed, w, h, indexed ? out.pixels : rgba.rgba, rows);
  read_palette(png, info, indexed, pal);
  read_points(png, info, out.points);
  png_destroy_read_struct(&png, &info, nullptr);
  if (indexed) {
    out.width = static_cast<int32_t>(w);
    out.height = static_cast<int32_t>(h);
    // `g` is replaced only here or in the other branch, so a failed read leaves it as it was.
    g = std::move(out);
  } else {
    // refusal lets a picture without a palette through only when true_colour is not null, so it
    // can be written to here.
    rgba.width = static_cast<int32_t>(w);
    rgba.height = static_cast<int32_t>(h);
    rgba.points = std::move(out.points);
    *true_colour = std::move(rgba);
    g = Graphic{};
    g.width = 0;
  }
  return true;
}

bool write_png(const std::string& path, const Graphic& g, const Palette& pal, std::string& error) {
  // Tested before the file is opened, so a bad graphic does not truncate an existing file. The row
  // pointers below also depend on this exact size.
  if (g.width < 1 || g.height < 1 || g.pixels.size() != static_cast<size_t>(g.width) * g.height) {
    error = "graphic has no pixels";
    return false;
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file.f) {
    error = "cannot create " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<png_color> colours(256);
  std::vector<png_bytep> rows(static_cast<size_t>(g.height));
  std::string points;
  // Points (3,4) and (10,-2) become "3,4 10,-2 ", the form parse_points splits at the spaces.
  for (const Point& p : g.points) points += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = path + ": " + error;
    return false;
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(g.width), static_cast<png_uint_32>(g.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Times 4 is undone exactly by the shift in read_palette: 63 is written as 252 and read back as
  // 63.
  for (int i = 0; i < 256; i++)
    colours[i] = {static_cast<png_byte>(pal[3 * i] * 4), static_cast<png_byte>(pal[3 * i + 1] * 4),
                  static_cast<png_byte>(pal[3 * i + 2] * 4)};
  png_set_PLTE(png, info, colours.data(), 256);
  png_text text{};
  if (!points.empty()) {
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>(kPointsKey);
    text.text = points.data();
    png_set_text(png, info, &text, 1);
  }
  // Writes the header, palette and text set on `info` so far, so those must be set before this
  // call.
  png_write_info(png, info);
  for (int y = 0; y < g.height; y++)
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(g.pixels.data()) + static_cast<size_t>(y) * g.width;
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool read_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file.f) {
    error = "cannot open " + path;
    return false;
  }
  // The old content is dropped only once the file is open. An empty file gives an empty vector and
  // success.
  bytes.clear();
  uint8_t buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, file.f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  return true;
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  File file(std::fopen(path.c_str(), "wb"));
  // An empty vector skips the write and leaves an empty file. A short count means failure, and
  // what was written by then stays on disk.
  if (!file.f || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.f) != bytes.size())) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace mkres
