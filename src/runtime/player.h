// The player context: every piece of state the system keeps for a run,
// grouped by subsystem. One Player runs one program.
#pragma once
#include <memory>

#include "anim/fli.h"
#include "collision/collision.h"
#include "files/files.h"
#include "data/numbers.h"
#include "graphics/fonts.h"
#include "graphics/store.h"
#include "input/input.h"
#include "mode8/mode8.h"
#include "pathfind/pathfind.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "render/drawings.h"
#include "mode7/mode7.h"
#include "render/paint.h"
#include "render/palette.h"
#include "render/screen.h"
#include "render/scroll.h"
#include "render/texts.h"
#include "runtime/debug_hooks.h"
#include "runtime/errors.h"
#include "runtime/frame.h"
#include "runtime/scheduler.h"
#include "runtime/startup.h"
#include "runtime/vm.h"
#include "sound/sound.h"
#include "state/save_slots.h"

namespace ornqx {

struct Session;

struct Player {
  Settings settings;
  std::unique_ptr<Platform> platform;

  Vm vm;
  Scheduler sched;
  Startup start;
  Timing timing;
  Errors errors;

  Screen screen;
  Paint paint;
  Palette palette;
  GraphicStore graphics;
  Fonts fonts;
  Texts texts;
  Drawings drawings;
  Scrolls scrolls;
  Mode7 mode7;
  Sound sound;
  Files files;
  Numbers numbers;
  Input input;
  Mode8 mode8;
  Pathfind pathfind;
  Fli fli;
  Collision collision;
  SaveStates states;
  // A recording or a replay of the session (replay/session.h); null when
  // neither is asked for.
  std::unique_ptr<Session> session;

  std::unique_ptr<DebugHooks> debug;  // null unless --debug (or the image's trace flag) attached one

  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
};

// Checked word access for built-ins and runtime code: an address outside mem
// is a fatal error, never a host access.
inline int32_t& word(Player& p, int64_t a) {
  if (!p.vm.valid_word(a)) memory_fault(p, "word", a);
  return p.vm.mem[a];
}
inline int32_t read_word(Player& p, int64_t a) { return word(p, a); }
inline int32_t& local(Player& p, int32_t block, int slot_index) {
  return word(p, static_cast<int64_t>(block) + slot_index);
}

// Called after a store of the program into word a: a store into the
// status, executed or priority slot of a block may change whom the
// scheduler picks next (and one into a watched global stops a debugger).
inline void sched_store(Player& p, uint32_t a) {
  uint32_t off = a - p.sched.area_start;
  if (off < p.sched.area_words && (p.sched.watched[off >> 6] >> (off & 63) & 1)) write_barrier_hit(p, a);
}

}  // namespace ornqx
