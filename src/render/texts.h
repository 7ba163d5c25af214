// The text layer: the table of texts that programs keep on the screen
// (`write`, `write_int`, `move_text`, `delete_text`), painted once per
// frame as one layer at the depth `text_depth`, and entry 256, the blinking
// demo notice.
#pragma once
#include <cstdint>
#include <string_view>

namespace ornqx {

struct Player;

inline constexpr int kTextEntries = 257;
inline constexpr int kDemoText = 256;

// One entry of `entries`. `font` is the image pointer of the font it was
// written with (null = entry free); it is only compared with `fonts`,
// never read through, so an unloaded font is simply skipped.
struct TextEntry {
  int32_t kind = 0;  // 0 string text, 1 integer text
  const uint8_t* font = nullptr;
  int32_t x = 0, y = 0;
  int32_t address = 0;  // kind 0: the string (or a character); kind 1: the variable
  int32_t alignment = 0;
  // What the text covered when last painted; box_w 0 = not painted this frame.
  int32_t box_x = 0, box_y = 0, box_w = 0, box_h = 0;
  bool in_use() const { return font != nullptr; }
};

struct Texts {
  TextEntry entries[kTextEntries];
};

// Start-up: empty text table.
void init_texts(Player& p);
// Sets up entry 256 for the screen mode in use: the demo notice, centred
// with font 0, when the image is flagged as a demo; otherwise switched off.
// Painting the notice does it each time, so set_mode needs nothing more.
void setup_demo_text(Player& p);
// Paints the text entries from `first` to 255 (first = 256: only the demo
// notice). Draws into the screen buffer `composition`.
void paint_texts(Player& p, int first);
// True when any of entries 0..255 is in use (the depth passes' gate).
bool texts_in_use(const Player& p);
// Marks, with mark_dirty, the painted box of every entry 0..255 (and
// 256 when asked) painted this frame.
void mark_text_boxes(Player& p, bool include_256);

// The wording of the demo notice: message 91 of the program texts block,
// or a built-in wording when the block has none.
std::string_view demo_notice_text(const Player& p);

// Table operations behind the built-ins (results as the built-ins').
int32_t write_text(Player& p, int32_t kind, int32_t font, int32_t x, int32_t y,
                   int32_t alignment, int32_t address);
void move_text(Player& p, int32_t slot, int32_t x, int32_t y);
void delete_text(Player& p, int32_t slot);

}  // namespace ornqx
