// The top level of the player: start-up, initialisation of every service in
// its fixed order, the frame loop and the shutdown.
#include "runtime/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "files/confinement.h"
#include "files/lookup.h"
#include "data/numbers.h"
#include "graphics/fonts.h"
#include "graphics/store.h"
#include "input/input.h"
#include "render/drawings.h"
#include "mode7/mode7.h"
#include "render/palette.h"
#include "render/screen.h"
#include "render/scroll.h"
#include "render/texts.h"
#include "replay/session.h"
#include "runtime/errors.h"
#include "runtime/player.h"
#include "sound/sound.h"
#include "runtime/exit.h"

namespace ornqx {

Player::Player() = default;
Player::~Player() = default;

void restore_start_directory(Player& p) {
  if (!p.start.start_directory.empty() && chdir(p.start.start_directory.c_str()) != 0) {
    // The start directory is gone; there is nothing better to do.
  }
}

namespace {

// The start values of the mouse pointer and of the scroll, mode 7 and
// mode 8 windows' reserved fields.
void init_reserved_structures(Player& p) {
  int32_t* mem = p.vm.mem;
  int32_t* mouse = mem + global::mouse;
  namespace mf = global::mouse_field;
  mouse[mf::z] = -512;
  mouse[mf::x] = p.screen.width / 2;
  mouse[mf::y] = p.screen.height / 2;
  mouse[mf::size] = 100;
  mouse[mf::extra2] = 2;
  for (int i = 0; i < 10; i++) {
    int32_t* s = mem + global::scroll + i * global::scroll_entry_words;
    s[scroll_field::depth] = 512;
    s[scroll_field::ratio] = 200;
    s[scroll_field::region1] = s[scroll_field::region2] = -1;
    int32_t* m = mem + global::m7 + i * global::m7_entry_words;
    m[m7_field::depth] = 256;
    m[m7_field::height] = 32;
    m[m7_field::distance] = 64;
    m[m7_field::focus] = 256;
    mem[global::m8 + i * global::m8_entry_words] = 256;  // the mode 8 window's depth
  }
}

}  // namespace

void initialise_services(Player& p) {
  Vm& vm = p.vm;
  int32_t* mem = vm.mem;
  init_scheduler(p);  // the saved-stack table
  // The reserved global structures sit at their fixed places (layout.h).
  // The process block: the template, its public part and its whole length.
  vm.locals_template = vm.header[header::local_template];
  vm.public_words = vm.private_cursor = vm.header[header::public_len];
  vm.block_words = vm.header[header::public_len] + vm.header[header::private_len];
  if (vm.block_words & 1) vm.block_words++;
  vm.image_end = vm.header[header::image_len] | 1;
  alloc_screen_buffers(p);  // composition buffer and background
  // The memory-block table starts empty (Files).
  alloc_colour_tables(p);        // translucency and distance tables
  create_initial_processes(p);   // init and main
  init_regions(p);               // the 32 regions cover the screen
  init_graphic_store(p);         // file table, file 0's 2000 codes
  init_fonts(p);                 // fonts, texts, drawings, video modes
  init_texts(p);
  init_drawings(p);
  std::memset(mem + global::video_modes, 0, 96 * 4);
  system_font(p);                                          // font 0
  init_rnd(p, session_seed(p, static_cast<uint32_t>(std::time(nullptr))));  // the random seed
  list_video_modes(p);                                     // the video mode list
  open_video_mode(p);                                      // the window, and the splash
  init_mouse_position(p);  // the last pointer position the input layer saw
  init_palette(p);         // black palette and DAC, fade levels
  std::memset(mem + global::dirinfo, 0, 1026 * 4);  // no directory listing yet
  init_reserved_structures(p);
  init_clock(p);         // clock, pacing, ignore list
  init_sin_cos(p);       // mode 7's sine and cosine tables
  // The default palette was adopted by init_palette.
  find_pack_file(p);              // a pack file in the working directory
  clear_dirty_spans(p.screen);    // the dirty-span table
  p.timing.palette_apply_frames = 0;  // no palette waiting to be applied
  init_open_files(p);
  init_sound(p);  // sounds, songs, audio device
  // The directory search starts empty (Files).
}

void shut_down(Player& p) {
  fade_out_at_exit(p);
  restore_desktop_mode(p);
  close_all_files(p);
  close_sound(p);
}

void run_frame_loop(Player& p) {
  initialise_services(p);
  start_from_state(p);
  while (p.vm.live_processes > 0) {
    if (quit_requested(p)) break;
    mainloop(p);
  }
  shut_down(p);
}

void start_player(Player& p, int argc, char** argv) {
  start_player(p, Settings::from_environment(), std::vector<std::string>(argv, argv + argc));
}

void start_player(Player& p, const Settings& settings, std::vector<std::string> args) {
  p.settings = settings;
  p.start.args = std::move(args);
  std::remove("DEBUGSRC.TXT");
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) p.start.start_directory = cwd;
  p.screen.width = 320;
  p.screen.height = 200;
  load_program(p);
  // The image's trace flag asks for the debugger as --debug does.
  if (p.settings.debug || p.start.trace_program) open_debugger(p);
  start_session(p);
  init_file_confinement(p);
  // The image is in memory: now the platform (window, events, clock).
  p.platform = make_platform(p.settings);
  init_keyboard(p);
  init_joystick(p);
  attach_session(p);
}

int player_main(Player& p, int argc, char** argv) {
  return player_main(p, Settings::from_environment(), std::vector<std::string>(argv, argv + argc));
}

int player_main(Player& p, const Settings& settings, std::vector<std::string> args) {
  start_player(p, settings, std::move(args));
  run_frame_loop(p);
  restore_start_directory(p);
  return kExitStatus;
}

}  // namespace ornqx
