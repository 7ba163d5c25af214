// Screen buffers and video output: the working buffer `copia`, the
// background `copia2`, the screen size and the steps of the frame that
// restore and dump them.
#pragma once
#include <cstdint>
#include <vector>

namespace ornqx {

struct Player;

struct Screen {
  int vga_an = 320, vga_al = 200;
  std::vector<uint8_t> copia, copia2;
};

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
