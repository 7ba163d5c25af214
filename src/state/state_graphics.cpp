// The graphic store's and the fonts' part of a save state: the bytes of
// every loaded graphic file and run-time graphic, with each code's record
// kept as a place (which storage, which offset) rather than a pointer, and
// the font images with their bookkeeping.
#include <cstring>

#include "runtime/player.h"
#include "state/state_parts.h"

namespace ornqx {

namespace {

// Where a graphic record lies: in a loaded file's image or in a run-time
// graphic's block.
enum class Storage : uint8_t { none, file, block };

constexpr uint64_t kMaxStoredBytes = uint64_t{1} << 32;

void write_record_place(const GraphicStore& s, int file, int32_t code, const uint8_t* r, StateWriter& w) {
  auto inside = [r](const std::vector<uint8_t>& v) { return !v.empty() && r >= v.data() && r < v.data() + v.size(); };
  auto put = [&w, r](Storage kind, int32_t index, const std::vector<uint8_t>& v) {
    w.u8(static_cast<uint8_t>(kind));
    w.i32(index);
    w.u64(static_cast<uint64_t>(r - v.data()));
  };
  if (!r) {
    w.u8(static_cast<uint8_t>(Storage::none));
    return;
  }
  if (inside(s.g[file].fpg)) return put(Storage::file, file, s.g[file].fpg);
  const int32_t own = code - kFirstRuntimeCode;
  if (own >= 0 && own < kRuntimeCodes && inside(s.map_blocks[own])) return put(Storage::block, own, s.map_blocks[own]);
  for (int f = 0; f < kGraphicFiles; f++)
    if (inside(s.g[f].fpg)) return put(Storage::file, f, s.g[f].fpg);
  for (int b = 0; b < kRuntimeCodes; b++)
    if (inside(s.map_blocks[b])) return put(Storage::block, b, s.map_blocks[b]);
  w.u8(static_cast<uint8_t>(Storage::none));  // a record the store does not own is dropped
}

// The record at (kind, index, offset), checked to hold its header, points
// and pixels inside its storage, as the loaders check them.
uint8_t* read_record_place(GraphicStore& s, StateReader& r) {
  const uint8_t kind = r.u8();
  if (kind == static_cast<uint8_t>(Storage::none)) return nullptr;
  const int32_t index = r.i32();
  const uint64_t offset = r.u64();
  std::vector<uint8_t>* v = nullptr;
  if (kind == static_cast<uint8_t>(Storage::file) && index >= 0 && index < kGraphicFiles) v = &s.g[index].fpg;
  if (kind == static_cast<uint8_t>(Storage::block) && index >= 0 && index < kRuntimeCodes) v = &s.map_blocks[index];
  if (!v) StateReader::fail("a graphic lies in no storage");
  if (offset > v->size() || v->size() - offset < kRecordHeader) StateReader::fail("a graphic lies outside its storage");
  uint8_t* g = v->data() + offset;
  const int64_t w = grec::width(g), h = grec::height(g), n = grec::num_points(g);
  if (w < 1 || w > kMaxGraphicSide || h < 1 || h > kMaxGraphicSide || n < 0 ||
      static_cast<uint64_t>(kRecordHeader + 4 * n + w * h) > v->size() - offset)
    StateReader::fail("a graphic does not fit its storage");
  return g;
}

void write_store(Player& p, StateWriter& w) {
  GraphicStore& s = p.graphics;
  w.tag("GRPH");
  for (const GraphicFile& f : s.g) w.blob(f.fpg);
  for (const std::vector<uint8_t>& b : s.map_blocks) w.blob(b);
  for (int f = 0; f < kGraphicFiles; f++) {
    const std::vector<uint8_t*>& table = s.g[f].records;
    w.u64(table.size());
    for (size_t code = 0; code < table.size(); code++)
      write_record_place(s, f, static_cast<int32_t>(code), table[code], w);
  }
  w.i32(s.next_map_code);
  w.i32(s.max_code);
  w.raw(s.pcx_palette, sizeof s.pcx_palette);
  w.flag(s.has_pcx_palette);
}

void read_store(Player& p, StateReader& r) {
  GraphicStore& s = p.graphics;
  r.tag("GRPH");
  for (GraphicFile& f : s.g) f.fpg = r.blob(kMaxStoredBytes, "a graphic file");
  for (std::vector<uint8_t>& b : s.map_blocks) b = r.blob(kMaxStoredBytes, "a run-time graphic");
  for (int f = 0; f < kGraphicFiles; f++) {
    std::vector<uint8_t*>& table = s.g[f].records;
    const size_t codes = r.count(f == 0 ? kFile0Codes : kFileCodes, "graphic codes");
    // File 0's table always exists; another file's has exactly its codes or none.
    if ((f == 0 && codes != kFile0Codes) || (f != 0 && codes != 0 && codes != kFileCodes))
      StateReader::fail("a graphic code table has the wrong size");
    table.assign(codes, nullptr);
    for (size_t code = 0; code < codes; code++) table[code] = read_record_place(s, r);
  }
  s.next_map_code = r.i32_in(kFirstRuntimeCode, kFile0Codes, "the next run-time code");
  s.max_code = r.i32_in(kFileCodes, kFile0Codes, "the code bound");
  r.raw(s.pcx_palette, sizeof s.pcx_palette);
  s.has_pcx_palette = r.flag();
}

void write_fonts(Player& p, StateWriter& w) {
  Fonts& f = p.fonts;
  w.tag("FONT");
  for (int n = 0; n < kFontSlots; n++) {
    w.blob(f.image[n]);
    w.raw(&f.f_i[n], sizeof f.f_i[n]);
  }
  int selected = -1;
  for (int n = 0; n < kFontSlots; n++)
    if (f.fnt == f.glyphs[n]) selected = n;
  w.i32(selected);
}

void read_fonts(Player& p, StateReader& r) {
  Fonts& f = p.fonts;
  r.tag("FONT");
  for (int n = 0; n < kFontSlots; n++) {
    std::vector<uint8_t> image = r.blob(kMaxStoredBytes, "a font");
    FontInfo info;
    r.raw(&info, sizeof info);
    info.file_name[sizeof info.file_name - 1] = 0;
    if (n == 0 && image.size() != static_cast<size_t>(kSystemFontBytes))
      StateReader::fail("the system font has the wrong size");
    if (!image.empty() && image.size() < static_cast<size_t>(kFntPixels)) StateReader::fail("a font is too short");
    if (info.file_length < 0 || static_cast<uint64_t>(info.file_length) > image.size())
      StateReader::fail("a font's length does not match its image");
    f.image[n] = std::move(image);
    f.fonts[n] = f.image[n].empty() ? nullptr : f.image[n].data();
    // Font 0's characters are fixed; the others' are checked against their image.
    if (n > 0 && f.fonts[n]) adopt_font_image(f, n);
    if (n > 0 && !f.fonts[n]) std::fill(std::begin(f.glyphs[n]), std::end(f.glyphs[n]), Glyph{});
    f.f_i[n] = info;
  }
  const int selected = r.i32_in(-1, kFontSlots - 1, "the selected font");
  f.fnt = selected >= 0 && f.fonts[selected] ? f.glyphs[selected] : nullptr;
  p.palette.system_font_pixels = {f.image[0].data() + kFntPixels, static_cast<size_t>(kSystemGlyphBytes)};
}

}  // namespace

void write_graphics(Player& p, StateWriter& w) {
  write_store(p, w);
  write_fonts(p, w);
}

void read_graphics(Player& p, StateReader& r) {
  read_store(p, r);
  read_fonts(p, r);
}

}  // namespace ornqx
