#include "quantise.h"

#include <Magick++.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace mkres {

namespace {

constexpr uint8_t kOpaqueAlpha = 128;
constexpr size_t kMostColours = 255;  // colour 0 stays the transparent one

// Runs the library's set-up once, on first use. Both callers call it inside their try block, so an
// exception from it becomes an error text too.
void start_magick() {
  static bool started = false;
  if (!started) Magick::InitializeMagick(nullptr);
  started = true;
}

// Alpha 127 still counts as transparent, 128 as opaque.
bool opaque(const uint8_t* px) { return px[3] >= kOpaqueAlpha; }

// The RGB bytes of a picture, its transparent pixels given the colour of
// its first opaque pixel so that they add no colour of their own.
std::vector<uint8_t> opaque_rgb(const TrueColourPicture& p, const uint8_t* fill) {
  const size_t n = static_cast<size_t>(p.width) * p.height;
  std::vector<uint8_t> rgb(n * 3);
  for (size_t i = 0; i < n; i++) {
    const uint8_t* px = &p.rgba[4 * i];
    const uint8_t* from = opaque(px) ? px : fill;
    std::copy(from, from + 3, &rgb[3 * i]);
  }
  return rgb;
}

// The result points into the picture's own bytes, so it holds only while they stay in place; null
// means that no pixel is opaque.
const uint8_t* first_opaque(const TrueColourPicture& p) {
  for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
    if (opaque(&p.rgba[i])) return &p.rgba[i];
  return nullptr;
}

uint32_t rgb_key(const uint8_t* c) { return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2]; }

// A 6-bit palette component as the 8-bit value the files are drawn with.
uint8_t eight_bit(uint8_t six) { return static_cast<uint8_t>(six * 4); }

}  // namespace

bool make_palette(const std::vector<const TrueColourPicture*>& pictures, Palette& pal, std::string& error) {
  // Entries that no colour fills stay black, and so does the whole palette when nothing is opaque.
  pal.fill(0);
  // All pictures one above the other in one image, quantised together.
  static const uint8_t kBlack[3] = {0, 0, 0};
  const uint8_t* fill = nullptr;
  int32_t width = 1, height = 0;
  for (const TrueColourPicture* p : pictures) {
    if (!fill) fill = first_opaque(*p);
    width = std::max(width, p->width);
    height += p->height;
  }
  if (!fill) return true;  // nothing opaque: every pixel is colour 0
  std::vector<uint8_t> all(static_cast<size_t>(width) * height * 3);
  // Rows of pictures narrower than the widest one end in a gap; filling it with a colour already
  // present keeps it from taking a palette entry.
  for (size_t i = 0; i < all.size(); i += 3) std::copy(fill, fill + 3, &all[i]);
  int32_t row = 0;
  for (const TrueColourPicture* p : pictures) {
    std::vector<uint8_t> rgb = opaque_rgb(*p, fill ? fill : kBlack);
    for (int32_t y = 0; y < p->height; y++)
      std::copy_n(&rgb[static_cast<size_t>(y) * p->width * 3], static_cast<size_t>(p->width) * 3,
                  &all[(static_cast<size_t>(row + y) * width) * 3]);
    row += p->height;
  }
  try {
    start_magick();
    Magick::Image image(static_cast<size_t>(width), static_cast<size_t>(height), "RGB", Magick::CharPixel, all.data());
    image.quantizeColors(kMostColours);
    image.quantizeDither(false);
    image.quantize();
    image.write(0, 0, static_cast<size_t>(width), static_cast<size_t>(height), "RGB", Magick::CharPixel, all.data());
  } catch (const std::exception& e) {
    error = std::string("cannot choose a palette: ") + e.what();
    return false;
  }
  // The distinct colours, kept to the palette's 6 bits, in order of appearance.
  std::unordered_map<uint32_t, int> seen;
  int next = 1;
  // Colours may fall together once cut to 6 bits: components 200 and 203 both become 50, so such a
  // pair takes one entry.
  for (size_t i = 0; i < all.size() && next < 256; i += 3) {
    const uint8_t six[3] = {static_cast<uint8_t>(all[i] >> 2), static_cast<uint8_t>(all[i + 1] >> 2),
                            static_cast<uint8_t>(all[i + 2] >> 2)};
    if (!seen.emplace(rgb_key(six), next).second) continue;
    std::copy(six, six + 3, &pal[3 * static_cast<size_t>(next)]);
    next++;
  }
  return true;
}

bool quantise_to(const TrueColourPicture& picture, const Palette& pal, Graphic& g, std::string& error) {
  static const uint8_t kBlack[3] = {0, 0, 0};
  const uint8_t* fill = first_opaque(picture);
  std::vector<uint8_t> rgb = opaque_rgb(picture, fill ? fill : kBlack);
  const auto w = static_cast<size_t>(picture.width), h = static_cast<size_t>(picture.height);
  // Colours 1..255 as 8-bit values, and each one's number (the first of equal ones).
  std::vector<uint8_t> colours(kMostColours * 3);
  std::unordered_map<uint32_t, uint8_t> number;
  for (size_t c = 1; c < 256; c++) {
    // Colour c sits at column c - 1. Colour 0 is left out, so no opaque pixel can be mapped to it.
    for (size_t k = 0; k < 3; k++) colours[(c - 1) * 3 + k] = eight_bit(pal[3 * c + k]);
    number.emplace(rgb_key(&colours[(c - 1) * 3]), static_cast<uint8_t>(c));
  }
  try {
    start_magick();
    Magick::Image image(w, h, "RGB", Magick::CharPixel, rgb.data());
    const Magick::Image palette_image(kMostColours, 1, "RGB", Magick::CharPixel, colours.data());
    image.map(palette_image, false);
    image.write(0, 0, w, h, "RGB", Magick::CharPixel, rgb.data());
  } catch (const std::exception& e) {
    error = std::string("cannot map the picture to the palette: ") + e.what();
    return false;
  }
  // `g` is replaced only after the mapping has worked; a failure leaves it as it was.
  g = Graphic{};
  g.width = picture.width;
  g.height = picture.height;
  g.points = picture.points;
  g.pixels.resize(w * h);
  for (size_t i = 0; i < w * h; i++) {
    if (!opaque(&picture.rgba[4 * i])) {
      g.pixels[i] = 0;
      continue;
    }
    const uint8_t* c = &rgb[3 * i];
    auto it = number.find(rgb_key(c));
    // A mapped colour that equals no entry exactly goes to nearest_colour, cut to 6 bits like the
    // palette.
    g.pixels[i] = it != number.end() ? it->second : nearest_colour(pal, c[0] >> 2, c[1] >> 2, c[2] >> 2);
  }
  return true;
}

}  // namespace mkres
