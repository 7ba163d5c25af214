// The frame cycle: pacing, clocks and timers, the process phase and the
// steps that compose and show the frame.
#pragma once
#include <cstdint>

namespace ornqx {

struct Player;

struct Timing {
  int32_t reloj = 0;           // clock in hundredths of a second
  int32_t o_reloj = 0;         // last millisecond count / 10 seen
  int32_t ultimo_reloj = 0;    // clock at the previous frame start
  double ireloj = 100.0 / 24;  // frame period in clock units
  double freloj = 100.0 / 24;  // clock value at which the next frame is due
  int32_t max_saltos = 0;      // frames in a row that may skip painting
  int32_t volcados_saltados = 0;
  bool saltar_volcado = false; // this frame paints nothing
  float ffps = 24.0f;
  int32_t splashtime = 0, oldticks = 0;
  int32_t old_restore_type = 0, old_dump_type = 0;
  int32_t activar_paleta = 0;  // frames on which the palette must still be applied
  int32_t old_reloj = 0;       // clock when the running built-in started
  uint64_t frames = 0;         // frames run (mainloop calls that ran a frame)
};

int32_t get_reloj(Player& p);
void init_clock(Player& p);
void mainloop(Player& p);
// Whether the next frame is due by the player's clock. A host that runs the
// frames itself (the browser's animation frames) calls mainloop only then,
// so that mainloop never has to wait.
bool frame_due(Player& p);
void frame_start(Player& p);
void frame_end(Player& p);

}  // namespace ornqx
