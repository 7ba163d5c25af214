// Painting of a frame's layers in depth order: processes, scroll and mode 7
// planes, the text layer, the drawing layer and the mouse pointer.
#pragma once

namespace ornqx {

struct Player;

// The painting passes of the frame (after the background restore).
void paint_passes(Player& p);
// Demo mode: the notice (text entry 256), above everything.
void paint_demo_notice(Player& p);
// Marks the painted boxes of the frame as dirty (before and after the dump).
void mark_painted_boxes(Player& p, bool include_entry_256);

}  // namespace ornqx
