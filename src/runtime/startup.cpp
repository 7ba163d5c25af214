// The top level of the player: start-up, initialisation of every service in
// its fixed order, the frame loop and the shutdown.
#include "runtime/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/lookup.h"
#include "files/numbers.h"
#include "graphics/fonts.h"
#include "graphics/store.h"
#include "input/input.h"
#include "render/drawings.h"
#include "render/mode7.h"
#include "render/palette.h"
#include "render/screen.h"
#include "render/texts.h"
#include "runtime/errors.h"
#include "runtime/player.h"
#include "sound/sound.h"

namespace ornqx {

Player::Player() = default;
Player::~Player() = default;

void restore_start_directory(Player& p) {
  if (!p.start.start_directory.empty() && chdir(p.start.start_directory.c_str()) != 0) {
    // The start directory is gone; there is nothing better to do.
  }
}

void initialise_services(Player& p) {
  Vm& vm = p.vm;
  int32_t* mem = vm.mem;
  init_scheduler(p);                       // 1. the saved-stack table
  // 2. the reserved global structures sit at their fixed places (layout.h).
  vm.locals_template = vm.header[header::local_template];  // 3.
  vm.public_words = vm.private_cursor = vm.header[header::public_len];
  vm.block_words = vm.header[header::public_len] + vm.header[header::private_len];
  if (vm.block_words & 1) vm.block_words++;
  vm.image_end = vm.header[header::image_len] | 1;
  alloc_screen_buffers(p);                 // 4. composition and background
  // 5. the memory-block table starts empty (Files).
  alloc_colour_tables(p);                  // 6-7. translucency and distance tables
  create_initial_processes(p);             // 8. init and main
  init_regions(p);                         // 9. the 32 regions cover the screen
  init_graphic_store(p);                   // 10. file table, file 0's 2000 codes
  init_fonts(p);                           // 11. fonts, texts, drawings, video modes
  init_texts(p);
  init_drawings(p);
  std::memset(mem + global::video_modes, 0, 96 * 4);
  system_font(p);                          // 12.
  init_rnd(p, static_cast<uint32_t>(std::time(nullptr)));  // 13. the random seed
  list_video_modes(p);                        // 14. the video mode list
  open_video_mode(p);                               // 15. the window, and the splash
  init_mouse_position(p);                  // 16.
  init_palette(p);                         // 17. black palette and DAC, fade levels
  std::memset(mem + global::dirinfo, 0, 1026 * 4);  // 18.
  int32_t* mouse = mem + global::mouse;    // 19.
  mouse[global::mouse_field::z] = -512;
  mouse[global::mouse_field::x] = p.screen.width / 2;
  mouse[global::mouse_field::y] = p.screen.height / 2;
  mouse[global::mouse_field::size] = 100;
  mouse[13] = 2;
  for (int i = 0; i < 10; i++) {           // 20. plane defaults
    int32_t* s = mem + global::scroll + i * global::scroll_entry_words;
    s[0] = 512;
    s[2] = 200;
    s[4] = s[5] = -1;
    int32_t* m = mem + global::m7 + i * global::m7_entry_words;
    m[0] = 256;
    m[2] = 32;
    m[3] = 64;
    m[5] = 256;
    mem[global::m8 + i * global::m8_entry_words] = 256;
  }
  init_clock(p);                           // 21. clock, pacing, ignore list
  init_sin_cos(p);                         // 22.
  // 23. the default palette (palette).
  find_pack_file(p);                       // 24.
  clear_dirty_spans(p.screen);                  // 25. the dirty-span table
  p.timing.palette_apply_frames = 0;             // 26.
  init_open_files(p);                      // 27.
  init_sound(p);                           // 28. sounds, songs, audio device
  // 29. the directory search (files).
}

void shut_down(Player& p) {
  fade_out_at_exit(p);
  restore_desktop_mode(p);
  close_all_files(p);
  close_sound(p);
}

void run_frame_loop(Player& p) {
  initialise_services(p);
  while (p.vm.live_processes > 0) {
    if (quit_requested(p)) break;
    mainloop(p);
  }
  shut_down(p);
}

void start_player(Player& p, int argc, char** argv) {
  p.settings = Settings::from_environment();
  p.start.args.assign(argv, argv + argc);
  std::remove("DEBUGSRC.TXT");
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) p.start.start_directory = cwd;
  p.screen.width = 320;
  p.screen.height = 200;
  load_program(p);
  // The image is in memory: now the platform (window, events, clock).
  p.platform = make_platform(p.settings);
  init_keyboard(p);
  init_joystick(p);
}

int player_main(Player& p, int argc, char** argv) {
  start_player(p, argc, argv);
  run_frame_loop(p);
  restore_start_directory(p);
  return kExitStatus;
}

}  // namespace ornqx
