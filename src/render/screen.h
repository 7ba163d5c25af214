// Screen buffers and video output: the working buffer `copia`, the
// background `copia2`, the screen size and the steps of the frame that
// restore and dump them.
#pragma once
#include <cstdint>
#include <vector>

namespace ornqx {

struct Player;

// A clipping region: columns x0 <= x < x1, rows y0 <= y < y1.
struct Region {
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
inline constexpr int kRegions = 32;

struct Screen {
  int vga_an = 320, vga_al = 200;
  std::vector<uint8_t> copia, copia2;
  Region region[kRegions];
};

// Records the rectangle (x, y, w, h) in the dirty-span table.
void volcado_parcial(Player& p, int x, int y, int w, int h);

// Start-up: allocate both buffers at the current size (cleared).
void alloc_screen_buffers(Player& p);
// Opens (or reopens) the video mode at vga_an x vga_al.
void svmode(Player& p);
// Returns the display to a window; called on every way out.
void rvmode(Player& p);
// Frame steps called by the frame cycle.
void restore_step(Player& p);
void dump_step(Player& p);

}  // namespace ornqx
