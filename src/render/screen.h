// Screen buffers and video output: the working buffer `composition`, the
// background, the screen size, the 32 clipping regions, the video
// mode list, the dirty-span table that drives the partial restore, and the
// steps of the frame that restore and dump the picture.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

namespace ornqx {

struct Player;

// A clipping region: columns x0 <= x < x1, rows y0 <= y < y1.
struct Region {
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The dirty spans of one screen row: two intervals [start, start + len).
// A length of 0 means the span is empty.
struct ScanRow {
  int16_t f_start = 0, f_len = 0;  // first span
  int16_t s_start = 0, s_len = 0;  // second span
};

inline constexpr int kRegions = 32;
inline constexpr int kMinScanRows = 512;   // rows the table always has
inline constexpr int kMaxScreenSide = 4096;

struct Screen {
  int width = 320, height = 200;    // screen width and height
  int mode_width = 320, mode_height = 200;  // the size the last mode change asked for
  std::vector<uint8_t> composition;        // working buffer, width * height
  std::vector<uint8_t> background;       // background, width * height (+ one spare row)
  Region region[kRegions];
  // Dirty-span table: one row per screen row, at least kMinScanRows rows so
  // that taller screens get a table of their own height.
  std::vector<ScanRow> scan;
  uint8_t full_screen_wanted = 0;                // 1 when full screen is wanted
  int32_t recording = 0, recorded_frames = 0;
  bool video_open = false;           // open_video_mode has opened the mode once
  bool recording_error_reported = false;  // said once per run, not per frame
  bool capture_dir_made = false, capture_error_reported = false;

  // Regions start as the whole start-up screen, so that a fresh Screen is
  // usable before the start-up sets them.
  Screen() {
    for (Region& r : region) r = Region{0, width, 0, height};
  }
};

// ---- Buffers, modes and regions (screen_mode.cpp) ----

// Start-up: allocate both buffers at the current size (cleared) and size the
// dirty-span table.
void alloc_screen_buffers(Player& p);
// Start-up: every region is the whole screen.
void init_regions(Player& p);
// Start-up: fills the video mode list (`video_modes`, `video_mode_count`).
void list_video_modes(Player& p);
// Opens (or reopens) the video mode at width x height; the first call of the
// run starts the start-up splash.
void open_video_mode(Player& p);
// Returns the display to a window; called on every way out.
void restore_desktop_mode(Player& p);
bool is_full_screen(Player& p);
// Toggles window / full screen; 1 on success, 0 on failure.
int toggle_full_screen(Player& p);
// Changes the screen to the mode with this code (width * 1000 + height, or
// an entry of the mode list). Bad sizes keep the old mode.
void set_mode(Player& p, int32_t mode);
// Region n := the clipped rectangle; the result of the define_region built-in.
int32_t define_region(Player& p, int32_t n, int32_t x, int32_t y, int32_t w, int32_t h);

// ---- Dirty spans and restore (screen_spans.cpp) ----

// Records the rectangle (x, y, w, h) in the dirty-span table.
void mark_dirty(Screen& s, int x, int y, int w, int h);
void mark_dirty(Player& p, int x, int y, int w, int h);
// Clears the dirty-span table.
void clear_dirty_spans(Screen& s);
// Copies the marked spans of `source` into `destination` (both screen-sized).
void restore(const Screen& s, uint8_t* destination, const uint8_t* source);

// ---- The dump (screen_dump.cpp) ----

// Copies the buffer to the window and presents it (and captures it when asked).
void present_frame(Player& p, const uint8_t* buffer);
// The end-of-frame dump with its hot keys.
void dump_frame(Player& p, const uint8_t* buffer);
// Writes the buffer to the first free "SNAP%04d.PCX"; false when it failed.
bool snapshot(Player& p, const uint8_t* buffer);
// Writes it, as shown, to the first free "snap%04d.png"; false when it failed.
bool png_snapshot(Player& p, const uint8_t* buffer);
// Acts on the screen's hot keys pressed since the last dump: the snapshots
// of the buffer, and full screen.
void screen_hot_keys(Player& p, const uint8_t* buffer);

// Frame steps called by the frame cycle.
void restore_step(Player& p);
void dump_step(Player& p);

}  // namespace ornqx
