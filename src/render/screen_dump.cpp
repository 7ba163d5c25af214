// The end of the frame on screen: the background restore, the dump to the
// window with its hot keys (snapshot, full screen, frame recording), the
// captures of headless runs, and the marking of the painted boxes.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "render/paint.h"
#include "render/pcx_writer.h"
#include "render/scroll.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

// Program key numbers (PC scan codes) and shift_state bits of the hot keys.
constexpr int kKey9 = 10, kKey0 = 11, kKeyP = 25, kKeyEnter = 28;
constexpr int32_t kControl = 4, kAlt = 8;
constexpr const char* kRecordingDir = "recordings";

// Pumps input until the key is let go, so that one press acts once. Headless
// runs have no keyboard to wait for. Where the key is still held after the
// wait (the browser, where input arrives only between frames, or a lost
// key-up) it acts again only once it has been let go.
void wait_key_release(Player& p, int key) {
  p.screen.hot_key_latched = key;
  if (!p.platform || p.platform->headless()) return;
#ifndef __EMSCRIPTEN__
  // A key-up lost by the window system must not hang the player: give up
  // after a minute.
  for (int waited = 0; waited < 60000 && key_held(p, key) && !quit_requested(p); waited += 10) {
    p.platform->sleep(10);
    poll_input(p);
  }
#endif
}

// A hot key pressed now, and not one still held since it last acted.
bool hot_key(Player& p, int key) { return p.screen.hot_key_latched != key && key_held(p, key); }

bool make_dir(const char* path) { return ::mkdir(path, 0777) == 0 || errno == EEXIST; }

// Saves what the window shows now (the previous frame) as out%05d.bmp.
void record_frame(Player& p) {
  Screen& s = p.screen;
  if (!p.platform) return;
  char name[64];
  std::snprintf(name, sizeof name, "%s/out%05d.bmp", kRecordingDir, s.recorded_frames);
  std::string error;
  if (!make_dir(kRecordingDir)) {
    error = std::strerror(errno);
  } else if (write_picture_bmp(name, p.platform->last_picture(), error)) {
    return;
  }
  if (!s.recording_error_reported) {  // once per run, not once per frame
    std::fprintf(stderr, "ornqx: cannot record frame %s: %s\n", name, error.c_str());
    s.recording_error_reported = true;
  }
}

void step_recording(Player& p, int32_t shift) {
  Screen& s = p.screen;
  bool stopped_now = false;
  if ((shift & kControl) && (shift & kAlt)) {
    if (key_held(p, kKey0)) s.recording = 1;
    if (key_held(p, kKey9)) {
      s.recording = 0;
      stopped_now = true;
    }
  }
  p.platform->keep_pictures(s.recording == 1);
  if (s.recording != 1 || stopped_now) return;
  s.recorded_frames++;
  // One picture for every fps/12 frames (about twelve a second); below 12
  // frames a second every frame is kept.
  const int32_t every = std::max<int32_t>(1, word(p, global::fps) / 12);
  if (s.recorded_frames % every == 0 && s.recorded_frames >= 6 && s.recorded_frames <= 29999)
    record_frame(p);
  else if (s.recorded_frames > 30000)
    p.start.alt_x = true;
}

bool capture_wanted(const Player& p, uint64_t frame) {
  const Settings& st = p.settings;
  if (st.capture_dir.empty()) return false;
  if (st.capture_frames.empty()) return true;
  for (int64_t f : st.capture_frames)
    if (f >= 0 && static_cast<uint64_t>(f) == frame) return true;
  return false;
}

void capture_frame(Player& p, const uint8_t* buffer) {
  // The frame being dumped: frames counts those completed before it, and the
  // first frame of the run is number 1.
  const uint64_t frame = p.timing.frames + 1;
  if (!capture_wanted(p, frame)) return;
  Screen& s = p.screen;
  if (!s.capture_dir_made) s.capture_dir_made = make_dir(p.settings.capture_dir.c_str());
  char path[4096];
  std::snprintf(path, sizeof path, "%s/frame%05llu.png", p.settings.capture_dir.c_str(),
                static_cast<unsigned long long>(frame));
  std::string error;
  if (!write_indexed_png(path, buffer, p.screen.width, p.screen.height, p.palette.dac, error) && !s.capture_error_reported) {
    std::fprintf(stderr, "ornqx: cannot write capture %s: %s\n", path, error.c_str());
    s.capture_error_reported = true;
  }
}

}  // namespace

bool snapshot(Player& p, const uint8_t* buffer) {
  for (int n = 0; n <= 9999; n++) {
    char name[32];
    std::snprintf(name, sizeof name, "SNAP%04d.PCX", n);
    if (std::FILE* existing = std::fopen(name, "rb")) {
      std::fclose(existing);
      continue;
    }
    // Created exclusively: never writes through a name that appeared since.
    std::FILE* f = std::fopen(name, "wbx");
    if (!f) {
      if (errno == EEXIST) continue;
      std::fprintf(stderr, "ornqx: cannot write the snapshot %s: %s\n", name, std::strerror(errno));
      return false;
    }
    const int r = write_pcx(buffer, p.screen.width, p.screen.height, p.palette.rgb, f);
    const bool closed = std::fclose(f) == 0;
    if (r != kPcxOk || !closed) {
      std::fprintf(stderr, "ornqx: cannot write the snapshot %s: %s\n", name,
                   r == kPcxNoBuffer ? "out of memory" : "write failed");
      std::remove(name);
      return false;
    }
    return true;
  }
  std::fprintf(stderr, "ornqx: no free snapshot name (SNAP0000.PCX to SNAP9999.PCX all exist)\n");
  return false;
}

void present_frame(Player& p, const uint8_t* buffer) {
  if (!p.platform) return;
  if (!p.platform->has_screen()) {
    open_video_mode(p);
    set_dac(p);
  }
  p.platform->present(buffer, p.screen.width, p.screen.height, p.palette.dac);
}

void dump_frame(Player& p, const uint8_t* buffer) {
  const int32_t shift = word(p, global::shift_state);
  step_recording(p, shift);
  if (!key_held(p, p.screen.hot_key_latched)) p.screen.hot_key_latched = -1;
  if ((shift & kControl) && (shift & kAlt) && hot_key(p, kKeyP)) {
    snapshot(p, buffer);  // a failure is reported; the game goes on
    wait_key_release(p, kKeyP);
  }
  if ((shift & kAlt) && hot_key(p, kKeyEnter)) {
    toggle_full_screen(p);
    wait_key_release(p, kKeyEnter);
  }
  for (int key : {kSaveStateKey, kSlotMenuKey, kLoadStateKey})
    if ((shift & kControl) && !(shift & kAlt) && hot_key(p, key)) {
      state_hot_key(p, key);
      wait_key_release(p, key);
    }
  present_frame(p, buffer);
  capture_frame(p, buffer);
  fli_palette_shown(p.fli);
  clear_dirty_spans(p.screen);
}

void restore_step(Player& p) {
  const int32_t type = word(p, global::restore_type);
  if (type != 0 && type != 1) return;  // the working buffer keeps the last picture
  if (scroll0_fills_screen(p)) return;
  Screen& s = p.screen;
  if (p.timing.old_restore_type == 0)
    restore(s, s.composition.data(), s.background.data());
  else
    std::memcpy(s.composition.data(), s.background.data(), s.composition.size());
}

void dump_step(Player& p) {
  Screen& s = p.screen;
  // A partial dump would first mark the painted boxes; but the copy to the
  // window is always whole and clears the table at its end, so those marks
  // are never read and are not made.
  dump_frame(p, s.composition.data());
  // These marks drive the next frame's partial restore.
  if (word(p, global::dump_type) == 0 || word(p, global::restore_type) == 0) mark_painted_boxes(p, true);
}

}  // namespace ornqx
