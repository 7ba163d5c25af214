// The input's part of a save state: the keys held, the pointer position the
// input layer last saw, the modifiers and the key repeat. They are taken
// back only when a run starts from the state: a state loaded while playing
// meets the keyboard as it is now (the keys of the hot key itself held).
// A scripted run started from a state goes on with the script's events
// after the state's frame; a state loaded during a scripted run leaves the
// script where it is, as it stands for the user's own keys.
#include <algorithm>

#include "runtime/player.h"
#include "state/state_parts.h"

namespace ornqx {

void write_input(Player& p, StateWriter& w) {
  Input& in = p.input;
  w.tag("INPT");
  w.raw(in.held_keys, sizeof in.held_keys);
  w.i32(in.last_mouse_x);
  w.i32(in.last_mouse_y);
  w.u32(in.mods);
  w.flag(in.drop_text);
  const KeyRepeat& k = in.repeat;
  w.flag(k.active);
  w.u8(static_cast<uint8_t>(k.key));
  w.u8(k.hardware);
  w.u8(k.ascii);
  w.u32(k.due);
  w.u32(in.script_mods);
}

void read_input(Player& p, StateReader& r) {
  r.tag("INPT");
  Input in;
  r.raw(in.held_keys, sizeof in.held_keys);
  for (uint8_t& held : in.held_keys) held = held ? 1 : 0;
  in.last_mouse_x = r.i32();
  in.last_mouse_y = r.i32();
  in.mods = r.u32();
  in.drop_text = r.flag();
  KeyRepeat& k = in.repeat;
  k.active = r.flag();
  k.key = static_cast<Key>(r.ranged(r.u8(), 0, static_cast<int64_t>(Key::other), "the repeating key"));
  k.hardware = r.u8();
  k.ascii = r.u8();
  k.due = r.u32();
  in.script_mods = r.u32();
  if (!p.states.starting) return;
  Input& now = p.input;
  std::copy(std::begin(in.held_keys), std::end(in.held_keys), now.held_keys);
  now.last_mouse_x = in.last_mouse_x;
  now.last_mouse_y = in.last_mouse_y;
  now.mods = in.mods;
  now.drop_text = in.drop_text;
  now.repeat = in.repeat;
  now.script_mods = in.script_mods;
  // The script's events up to the state's frame belong to the run that
  // made it.
  const int64_t done = static_cast<int64_t>(p.timing.frames);
  now.script_next = static_cast<size_t>(
      std::partition_point(now.script.begin(), now.script.end(), [done](const ScriptEvent& e) { return e.frame <= done; }) -
      now.script.begin());
}

}  // namespace ornqx
