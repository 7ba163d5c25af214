// The frame cycle: `mainloop` runs one frame: frame start (input, removal of
// killed processes, clocks, pacing), the process phase, and frame end
// (composition, palette, dump).
#include "runtime/frame.h"

#include <cmath>

#include "input/input.h"
#include "mode8/mode8.h"
#include "render/paint.h"
#include "render/palette.h"
#include "render/screen.h"
#include "runtime/errors.h"
#include "runtime/player.h"
#include "runtime/scheduler.h"

namespace ornqx {

int32_t get_reloj(Player& p) {
  Timing& t = p.timing;
  int32_t now = static_cast<int32_t>(p.platform->ticks() / 10);
  t.reloj += now - t.o_reloj;
  t.o_reloj = now;
  return t.reloj;
}

void init_clock(Player& p) {
  Timing& t = p.timing;
  t.reloj = 0;
  t.o_reloj = static_cast<int32_t>(p.platform->ticks() / 10);
  t.ultimo_reloj = 0;
  t.ireloj = 100.0 / 24;
  t.freloj = 100.0 / 24;
  t.max_saltos = 0;
  t.volcados_saltados = 0;
  t.saltar_volcado = false;
  t.ffps = 24.0f;
  p.errors.nomitidos = 0;
}

void frame_start(Player& p) {
  Vm& vm = p.vm;
  Timing& t = p.timing;
  vm.mem[global::ascii] = 0;
  vm.mem[global::scan_code] = 0;
  tecla(p);
  remove_killed(p);

  // The timers are the program's to set: they wrap rather than overflow.
  for (int i = 0; i < 10; i++) {
    int32_t& timer = vm.mem[global::timer + i];
    timer = static_cast<int32_t>(static_cast<uint32_t>(timer) + static_cast<uint32_t>(get_reloj(p) - t.ultimo_reloj));
  }
  if (get_reloj(p) > t.ultimo_reloj) {
    t.ffps = (t.ffps * 9.0f + 100.0f / static_cast<float>(get_reloj(p) - t.ultimo_reloj)) / 10.0f;
    vm.mem[global::fps] = static_cast<int32_t>(t.ffps);
  }
  t.ultimo_reloj = get_reloj(p);

  int32_t now = get_reloj(p);
  if (now > t.freloj + t.ireloj / 3) {
    if (t.volcados_saltados < t.max_saltos) {
      t.volcados_saltados++;
      t.saltar_volcado = true;
      t.freloj += t.ireloj;
    } else {
      t.freloj = now + t.ireloj;
      t.volcados_saltados = 0;
      t.saltar_volcado = false;
    }
  } else {
    int32_t due = static_cast<int32_t>(std::floor(t.freloj));
    for (int32_t c = get_reloj(p); c < due; c = get_reloj(p)) {
      int32_t ms = due - c - 1;  // as the original pacing does: 0 when one unit is left
      p.platform->sleep(static_cast<uint32_t>(ms));
    }
    t.volcados_saltados = 0;
    t.saltar_volcado = false;
    t.freloj += t.ireloj;
  }

  for (int32_t b = vm.id_start; b <= vm.id_end; b += vm.iloc_len) vm.mem[b + slot::executed] = 0;
  vm.id_old = vm.id_start;
  readmouse(p);
}

void frame_end(Player& p) {
  Vm& vm = p.vm;
  int32_t* mem = vm.mem;
  set_mouse(p);  // moves the system pointer if the program moved it
  if (p.timing.saltar_volcado) return;

  restore_step(p);
  mode8_frame_sync(p);
  for (int32_t b = vm.id_start; b <= vm.id_end; b += vm.iloc_len) {
    mem[b + slot::executed] = 0;
    mem[b + slot::box_x1] = -1;
  }
  paint_passes(p);
  if (p.start.demo) paint_demo_notice(p);
  palette_frame_step(p);
  dump_step(p);
}

bool frame_due(Player& p) {
  if (p.timing.splashtime > 0) return true;  // mainloop itself times the splash
  return get_reloj(p) >= static_cast<int32_t>(std::floor(p.timing.freloj));
}

void mainloop(Player& p) {
  Timing& t = p.timing;
  if (t.splashtime > 0) {
    if (static_cast<int32_t>(p.platform->ticks()) - t.oldticks < t.splashtime) {
      tecla(p);
      // Nothing runs while the splash is shown; wait a little instead of spinning.
      p.platform->sleep(10);
      return;
    }
    t.splashtime = 0;
  }
  p.errors.error_vpe = 0;
  frame_start(p);
  t.old_dump_type = p.vm.mem[global::dump_type];
  t.old_restore_type = p.vm.mem[global::restore_type];
  run_processes(p);
  frame_end(p);
  t.frames++;
  if (p.settings.max_frames > 0 && static_cast<int64_t>(t.frames) >= p.settings.max_frames) p.start.alt_x = true;
  if (p.errors.error_vpe != 0) {
    p.errors.v_function = -2;
    e(p, p.errors.error_vpe);
  }
}

}  // namespace ornqx
