// The text table: writing, moving and deleting texts, and the demo notice.
#include "render/texts.h"

#include "runtime/builtin.h"

namespace ornqx {

void init_texts(Player& p) {
  for (TextEntry& t : p.texts.entries) t = TextEntry{};
}

void setup_demo_text(Player& p) {
  TextEntry& t = p.texts.entries[kDemoText];
  if (!p.start.demo) {
    t = TextEntry{};
    return;
  }
  // The painted box is kept: the restore still needs the last one.
  t.kind = 0;
  t.x = p.screen.width / 2;
  t.y = p.screen.height / 2;
  t.alignment = 4;
  t.font = p.fonts.fonts[0];
}

bool texts_in_use(const Player& p) {
  for (int i = 0; i < kDemoText; i++) {
    if (p.texts.entries[i].in_use()) return true;
  }
  return false;
}

int32_t write_text(Player& p, int32_t kind, int32_t font, int32_t x, int32_t y,
                   int32_t alignment, int32_t address) {
  if (static_cast<uint32_t>(font) >= kFontSlots || !p.fonts.fonts[font]) {
    raise_error(p, error::bad_font);
    font = 0;
  }
  TextEntry* entries = p.texts.entries;
  // Slot 1 when free; otherwise the first later slot that is free or that
  // holds a text at the same place (which the new one replaces). Slot 1
  // itself is never compared.
  int slot = 1;
  if (entries[1].in_use()) {
    slot = 2;
    while (slot < kDemoText) {
      const TextEntry& t = entries[slot];
      if (!t.in_use() || (t.x == x && t.y == y && t.alignment == alignment)) break;
      slot++;
    }
    if (slot == kDemoText) {
      raise_error(p, error::too_many_texts);
      return 0;
    }
  }
  TextEntry& t = entries[slot];
  t.kind = kind;
  t.address = address;
  if (static_cast<uint32_t>(alignment) > 8) {
    raise_error(p, error::bad_text_alignment);
    alignment = 0;
  }
  t.alignment = alignment;
  t.y = y;
  t.x = x;
  t.box_w = 0;
  t.font = p.fonts.fonts[font];
  return slot;
}

void move_text(Player& p, int32_t slot, int32_t x, int32_t y) {
  if (slot < 1 || slot > 255) {
    raise_error(p, error::bad_text);
    return;
  }
  p.texts.entries[slot].x = x;
  p.texts.entries[slot].y = y;
}

void delete_text(Player& p, int32_t slot) {
  if (slot == 0) {
    for (int i = 1; i < kDemoText; i++) p.texts.entries[i] = TextEntry{};
  } else if (slot >= 1 && slot <= 255) {
    p.texts.entries[slot] = TextEntry{};
  } else {
    raise_error(p, error::bad_text);
  }
}

namespace builtin {

void write(Player& p) {
  ret(p, 5, write_text(p, 0, arg(p, 5, 0), arg(p, 5, 1), arg(p, 5, 2), arg(p, 5, 3), arg(p, 5, 4)));
}

void write_int(Player& p) {
  ret(p, 5, write_text(p, 1, arg(p, 5, 0), arg(p, 5, 1), arg(p, 5, 2), arg(p, 5, 3), arg(p, 5, 4)));
}

void move_text(Player& p) {
  int32_t slot = arg(p, 3, 0);
  ornqx::move_text(p, slot, arg(p, 3, 1), arg(p, 3, 2));
  ret(p, 3, slot);
}

void delete_text(Player& p) {
  int32_t slot = arg(p, 1, 0);
  ornqx::delete_text(p, slot);
  ret(p, 1, slot);
}

}  // namespace builtin

}  // namespace ornqx
