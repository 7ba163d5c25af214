// Writing a graphic of the store to a MAP or PCX file.
#include <cstring>
#include <string>

#include "files/lookup.h"
#include "graphics/save.h"
#include "graphics/store.h"
#include "render/pcx_writer.h"
#include "runtime/builtin.h"

namespace ornqx {

int write_map(const uint8_t* pixels, int32_t width, int32_t height, const uint8_t* rgb,
              std::FILE* file) {
  // The initialiser zeroes the rest of the header, so fields not written below are 0.
  uint8_t h[kMapHeaderBytes] = {'m', 'a', 'p', 0x1A, 0x0D, 0x0A, 0x00, 0x00};
  // Stores the low byte first: 320 (0x140) becomes 0x40, 0x01.
  auto put16 = [&h](int at, uint32_t v) {
    h[at] = static_cast<uint8_t>(v);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put16(8, static_cast<uint32_t>(width) & 0xFFFF);
  put16(10, static_cast<uint32_t>(height) & 0xFFFF);
  h[12] = 1;  // the graphic's code, int32 1
  std::memcpy(h + 48, rgb, 768);
  // Sixteen colour-range records, as the editors of the format expect them.
  for (int i = 0; i < 16; i++) {
    // The records follow the palette, since 48 + 768 = 816, and sixteen of 36 bytes end at 1392,
    // where the point count begins. Record 2 has its 32 bytes after the first four filled with 32,
    // the first colour of its range.
    uint8_t* rec = h + 816 + 36 * i;
    rec[0] = 16;
    std::memset(rec + 4, 16 * i, 32);
  }
  // Bytes 1392..1393: no control points.
  std::fwrite(h, 1, sizeof h, file);
  std::fwrite(pixels, 1, static_cast<size_t>(width) * static_cast<size_t>(height), file);
  return 0;
}

// The graphic is looked up before the file is opened, so a code without a graphic returns 0 and
// leaves no new file behind. The file is closed before any writer failure is raised.
int32_t save_graphic_file(Player& p, int format, int32_t file, int32_t code, std::string_view name) {
  // The view need not end in a null, so a string is made for c_str.
  const std::string path(name);
  const uint8_t* record = graphic_lookup(p, file, code);
  if (!record) return 0;
  std::FILE* out = open_save_file(p, path.c_str());
  if (!out) {
    raise_error(p, error::cannot_create_file);
    return 0;
  }
  const int32_t w = grec::width(record), h = grec::height(record);
  // Only write_pcx can report a failure here, because write_map returns 0 in every case.
  int failed = format == 1 ? write_pcx(grec::pixels(record), w, h, p.palette.rgb, out)
                           : write_map(grec::pixels(record), w, h, p.palette.rgb, out);
  std::fclose(out);
  if (failed) {
    raise_error(p, error::no_memory);
    return 0;
  }
  return 1;
}

namespace builtin {

void save_map(Player& p) {
  char scratch[2];
  // The script passes file, code and name in that order, so the name is argument 2.
  std::string_view name = text_arg(p, arg(p, 3, 2), scratch);
  ret(p, 3, save_graphic_file(p, 0, arg(p, 3, 0), arg(p, 3, 1), name));
}

void save_pcx(Player& p) {
  char scratch[2];
  std::string_view name = text_arg(p, arg(p, 3, 2), scratch);
  ret(p, 3, save_graphic_file(p, 1, arg(p, 3, 0), arg(p, 3, 1), name));
}

}  // namespace builtin

}  // namespace ornqx
