// The end of the frame on screen: the background restore, the dump to the
// window with its hot keys (snapshots, full screen, frame recording), the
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

// Program key numbers (PC scan codes) and shift_state bits of the frame
// recording keys.
constexpr int kKey9 = 10, kKey0 = 11;
constexpr int32_t kControl = 4, kAlt = 8;
constexpr const char* kRecordingDir = "recordings";
constexpr int kMaxSnapshotNumber = 9999;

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

namespace {

// Creates the first free name of `pattern` (one %04d, 0 to 9999) in the
// current folder, exclusively: never writes through a name that exists or
// appeared since. Null with the problem said when none can be made.
std::FILE* create_snapshot_file(const char* pattern, char (&name)[32]) {
  for (int n = 0; n <= kMaxSnapshotNumber; n++) {
    std::snprintf(name, sizeof name, pattern, n);
    if (std::FILE* existing = std::fopen(name, "rb")) {
      std::fclose(existing);
      continue;
    }
    if (std::FILE* f = std::fopen(name, "wbx")) return f;
    if (errno == EEXIST) continue;
    std::fprintf(stderr, "ornqx: cannot write the snapshot %s: %s\n", name, std::strerror(errno));
    return nullptr;
  }
  char last[32];
  std::snprintf(name, sizeof name, pattern, 0);
  std::snprintf(last, sizeof last, pattern, kMaxSnapshotNumber);
  std::fprintf(stderr, "ornqx: no free snapshot name (%s to %s all exist)\n", name, last);
  return nullptr;
}

// Closes a written snapshot; one that could not be written whole is removed.
bool finish_snapshot(std::FILE* f, const char* name, const char* problem) {
  const bool closed = std::fclose(f) == 0;
  if (!problem && closed) return true;
  std::fprintf(stderr, "ornqx: cannot write the snapshot %s: %s\n", name, problem ? problem : "write failed");
  std::remove(name);
  return false;
}

}  // namespace

bool snapshot(Player& p, const uint8_t* buffer) {
  char name[32];
  std::FILE* f = create_snapshot_file("SNAP%04d.PCX", name);
  if (!f) return false;
  const int r = write_pcx(buffer, p.screen.width, p.screen.height, p.palette.rgb, f);
  return finish_snapshot(f, name, r == kPcxOk ? nullptr : r == kPcxNoBuffer ? "out of memory" : "write failed");
}

// The picture as the window shows it (the faded palette in use), as an
// indexed PNG that any viewer reads.
bool png_snapshot(Player& p, const uint8_t* buffer) {
  char name[32];
  std::FILE* f = create_snapshot_file("snap%04d.png", name);
  if (!f) return false;
  std::string error;
  const bool ok = write_indexed_png(f, buffer, p.screen.width, p.screen.height, p.palette.dac, error);
  return finish_snapshot(f, name, ok ? nullptr : error.c_str());
}

void screen_hot_keys(Player& p, const uint8_t* buffer) {
  // A failed snapshot is reported; the game goes on.
  if (take_hot_key(p, HotKey::snapshot)) snapshot(p, buffer);
  if (take_hot_key(p, HotKey::png_snapshot)) png_snapshot(p, buffer);
  if (take_hot_key(p, HotKey::fullscreen)) toggle_full_screen(p);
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
  screen_hot_keys(p, buffer);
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
