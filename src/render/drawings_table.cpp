// The drawing table: handles are 2k + 1 for slot k, always odd.
#include "render/drawings.h"

#include <algorithm>

#include "runtime/builtin.h"

namespace ornqx {

namespace {

void take(Drawings& d, int k) {
  d.used++;
  d.first_free = k + 1;
  if (k >= d.end) d.end = k + 1;
}

void release(Drawings& d, int k) {
  if (d.drawing[k].type == shape::none) return;
  d.drawing[k] = Drawing{};
  d.used--;
  d.first_free = std::min(d.first_free, k);
  while (d.end > 0 && d.drawing[d.end - 1].type == shape::none) d.end--;
}

// Slot of a handle that names a drawing in use, or -1.
int slot_of(const Drawings& d, int32_t handle) {
  if (handle < 1 || handle > 2 * kDrawingSlots - 1 || !(handle & 1)) return -1;
  int k = handle >> 1;
  return d.drawing[k].type == shape::none ? -1 : k;
}

// A bad colour or opacity frees slot k and raises its error; both are checked.
void refuse_bad_colour_or_opacity(Player& p, int k, int32_t colour, int32_t opacity) {
  Drawings& d = p.drawings;
  if (static_cast<uint32_t>(colour) > 255) {
    release(d, k);
    raise_error(p, error::bad_colour);
  }
  if (static_cast<uint32_t>(opacity) > 15) {
    release(d, k);
    raise_error(p, error::bad_opacity);
  }
}

}  // namespace

void init_drawings(Player& p) {
  for (Drawing& s : p.drawings.drawing) s = Drawing{};
  p.drawings.used = 0;
  p.drawings.end = 0;
  p.drawings.first_free = 0;
}
bool drawings_in_use(const Player& p) { return p.drawings.used > 0; }

int32_t draw(Player& p, int32_t type, int32_t colour, int32_t opacity, int32_t region,
             int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  Drawings& d = p.drawings;
  int k = d.first_free;
  if (d.used < kDrawingSlots) {
    while (d.drawing[k].type != shape::none) k++;
  } else {
    raise_error(p, error::too_many_drawings);
    return 0;
  }
  // A type of 0 would read as a free slot: it is stored as an invalid type
  // and refused below like any other.
  d.drawing[k] = Drawing{type == shape::none ? -1 : type, colour, opacity, region, x0, y0, x1, y1};
  take(d, k);
  // Every check runs, each refusal freeing the slot and raising its error.
  if (type < shape::line || type > shape::filled_ellipse) {
    release(d, k);
    raise_error(p, error::bad_drawing_kind);
  }
  refuse_bad_colour_or_opacity(p, k, colour, opacity);
  if (static_cast<uint32_t>(region) > 31) {
    release(d, k);
    raise_error(p, error::bad_region);
  }
  return d.drawing[k].type != shape::none ? 2 * k + 1 : 0;
}

int32_t move_draw(Player& p, int32_t handle, int32_t colour, int32_t opacity, int32_t x0,
                  int32_t y0, int32_t x1, int32_t y1) {
  Drawings& d = p.drawings;
  int k = slot_of(d, handle);
  if (k < 0) {
    raise_error(p, error::bad_drawing_handle);
    return 0;
  }
  Drawing& s = d.drawing[k];
  s.colour = colour;
  s.opacity = opacity;
  s.x0 = x0;
  s.y0 = y0;
  s.x1 = x1;
  s.y1 = y1;
  refuse_bad_colour_or_opacity(p, k, colour, opacity);
  return 0;
}

int32_t delete_draw(Player& p, int32_t handle) {
  Drawings& d = p.drawings;
  if (handle == -1) {
    for (int k = 0; k < d.end; k++) d.drawing[k] = Drawing{};
    d.used = 0;
    d.end = 0;
    d.first_free = 0;
    return handle;
  }
  int k = slot_of(d, handle);
  if (k < 0) {
    raise_error(p, error::bad_drawing_handle);
    return 0;
  }
  release(d, k);
  return handle;
}

namespace builtin {

void draw(Player& p) {
  ret(p, 8, ornqx::draw(p, arg(p, 8, 0), arg(p, 8, 1), arg(p, 8, 2), arg(p, 8, 3), arg(p, 8, 4),
                        arg(p, 8, 5), arg(p, 8, 6), arg(p, 8, 7)));
}

void move_draw(Player& p) {
  ret(p, 7, ornqx::move_draw(p, arg(p, 7, 0), arg(p, 7, 1), arg(p, 7, 2), arg(p, 7, 3),
                             arg(p, 7, 4), arg(p, 7, 5), arg(p, 7, 6)));
}

void delete_draw(Player& p) { ret(p, 1, ornqx::delete_draw(p, arg(p, 1, 0))); }

}  // namespace builtin

}  // namespace ornqx
