// World file bytes <-> records. All numbers are little-endian.
//
//   0       8  magic "wld" 1A 0D 0A 01 00
//   8       4  length L of the editor block, then the block
//   12+L    4  skipped
//   16+L    2  points P, sectors S, walls W, flags F (int16 each)
//   24+L       P points of 16 bytes, S sectors of 36, W walls of 44,
//              F flags of 12, then the world block (66 bytes)
#include <cstring>

#include "world_model.h"
#include "world_text.h"

namespace mkres {

namespace {

constexpr uint8_t kMagic[kMagicSize] = {'w', 'l', 'd', 0x1A, 0x0D, 0x0A, 0x01, 0x00};

// Where the fields sit inside each record.
namespace point_at {
constexpr size_t kind = 0, x = 4, y = 8, unread = 12, link = 14;
}
namespace sector_at {
constexpr size_t flags = 0, floor = 4, ceiling = 6, link_a = 8, link_b = 10, floor_texture = 12,
                 ceiling_texture = 16, unread1 = 20, unread1_size = 10, fade = 30, unread2 = 32,
                 unread2_size = 4;
}
namespace wall_at {
constexpr size_t flags = 0, point1 = 4, point2 = 6, front = 8, back = 10, upper = 12, middle = 16,
                 lower = 20, unread1 = 24, unread1_size = 10, fade = 34, x_offset = 36, y_offset = 38,
                 extra_offset = 40, unread2 = 42, unread2_size = 2;
}
namespace flag_at {
constexpr size_t x = 0, y = 4, number = 8;
}
namespace world_at {
constexpr size_t name = 0, unread1 = 24, unread1_size = 16, sky = 40, unread2 = 44, unread2_size = 14,
                 values = 58, angle = 64;
}

// Writes fields into a record image.
class RecordWriter {
 public:
  explicit RecordWriter(size_t size) : bytes_(size, 0) {}
  void i32(size_t at, int32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  void i16(size_t at, int16_t v) { std::memcpy(&bytes_[at], &v, 2); }
  void u16(size_t at, uint16_t v) { std::memcpy(&bytes_[at], &v, 2); }
  void raw(size_t at, const uint8_t* p, size_t n) {
    if (n) std::memcpy(&bytes_[at], p, n);
  }
  void append_to(std::vector<uint8_t>& out) const { out.insert(out.end(), bytes_.begin(), bytes_.end()); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads fields of a record that is known to lie within the file.
class RecordReader {
 public:
  explicit RecordReader(const uint8_t* p) : p_(p) {}
  int32_t i32(size_t at) const { int32_t v; std::memcpy(&v, p_ + at, 4); return v; }
  int16_t i16(size_t at) const { int16_t v; std::memcpy(&v, p_ + at, 2); return v; }
  uint16_t u16(size_t at) const { uint16_t v; std::memcpy(&v, p_ + at, 2); return v; }
  void raw(size_t at, size_t n, std::vector<uint8_t>& out) const { out.insert(out.end(), p_ + at, p_ + at + n); }

 private:
  const uint8_t* p_;
};

// Hands out the file's bytes in order, refusing to go past the end.
class FileCursor {
 public:
  explicit FileCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t offset() const { return at_; }
  size_t left() const { return bytes_.size() - at_; }
  // The next `n` bytes, for `what` ("wall 3"), or a WorldFileError.
  const uint8_t* take(size_t n, const std::string& what) {
    if (n > left())
      throw WorldFileError("file ends inside " + what + " (it needs " + std::to_string(n) + " bytes at offset " +
                           std::to_string(at_) + ", " + std::to_string(left()) + " are left)");
    const uint8_t* p = bytes_.data() + at_;
    at_ += n;
    return p;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

void check_size(const std::vector<uint8_t>& v, size_t size, const char* what) {
  if (v.size() != size)
    throw std::logic_error(std::string("world record ") + what + " holds " + std::to_string(v.size()) +
                           " skipped bytes instead of " + std::to_string(size));
}

}  // namespace

size_t world_unread_size(size_t name_length) {
  return (kWorldNameField - name_length - 1) + world_at::unread1_size + world_at::unread2_size;
}

std::vector<uint8_t> world_file_bytes(const World& w) {
  if (w.name.size() >= kWorldNameField) throw std::logic_error("world name longer than 23 bytes");
  check_size(w.header_unread, kHeaderUnread, "header");
  // No skipped bytes given: all of them zero.
  const std::vector<uint8_t> zeros(world_unread_size(w.name.size()), 0);
  const std::vector<uint8_t>& world_unread = w.world_unread.empty() ? zeros : w.world_unread;
  check_size(world_unread, zeros.size(), "world");

  std::vector<uint8_t> out(kMagic, kMagic + kMagicSize);
  RecordWriter head(4);
  head.i32(0, static_cast<int32_t>(w.editor.size()));
  head.append_to(out);
  out.insert(out.end(), w.editor.begin(), w.editor.end());
  out.insert(out.end(), w.header_unread.begin(), w.header_unread.end());
  RecordWriter counts(8);
  counts.i16(0, static_cast<int16_t>(w.points.size()));
  counts.i16(2, static_cast<int16_t>(w.sectors.size()));
  counts.i16(4, static_cast<int16_t>(w.walls.size()));
  counts.i16(6, static_cast<int16_t>(w.flags.size()));
  counts.append_to(out);

  for (const WorldPoint& p : w.points) {
    check_size(p.unread, kPointUnread, "point");
    RecordWriter r(kPointSize);
    r.i32(point_at::kind, p.kind);
    r.i32(point_at::x, p.x);
    r.i32(point_at::y, p.y);
    r.raw(point_at::unread, p.unread.data(), kPointUnread);
    r.i16(point_at::link, p.link);
    r.append_to(out);
  }
  for (const WorldSector& s : w.sectors) {
    check_size(s.unread, kSectorUnread, "sector");
    RecordWriter r(kSectorSize);
    r.i32(sector_at::flags, s.flags);
    r.i16(sector_at::floor, s.floor);
    r.i16(sector_at::ceiling, s.ceiling);
    r.i16(sector_at::link_a, s.link_a);
    r.i16(sector_at::link_b, s.link_b);
    r.i32(sector_at::floor_texture, s.floor_texture);
    r.i32(sector_at::ceiling_texture, s.ceiling_texture);
    r.raw(sector_at::unread1, s.unread.data(), sector_at::unread1_size);
    r.u16(sector_at::fade, s.fade);
    r.raw(sector_at::unread2, s.unread.data() + sector_at::unread1_size, sector_at::unread2_size);
    r.append_to(out);
  }
  for (const WorldWall& wl : w.walls) {
    check_size(wl.unread, kWallUnread, "wall");
    RecordWriter r(kWallSize);
    r.i32(wall_at::flags, wl.flags);
    r.i16(wall_at::point1, wl.point1);
    r.i16(wall_at::point2, wl.point2);
    r.i16(wall_at::front, wl.front);
    r.i16(wall_at::back, wl.back);
    r.i32(wall_at::upper, wl.upper_texture);
    r.i32(wall_at::middle, wl.middle_texture);
    r.i32(wall_at::lower, wl.lower_texture);
    r.raw(wall_at::unread1, wl.unread.data(), wall_at::unread1_size);
    r.u16(wall_at::fade, wl.fade);
    r.i16(wall_at::x_offset, wl.x_offset);
    r.i16(wall_at::y_offset, wl.y_offset);
    r.i16(wall_at::extra_offset, wl.extra_offset);
    r.raw(wall_at::unread2, wl.unread.data() + wall_at::unread1_size, wall_at::unread2_size);
    r.append_to(out);
  }
  for (const WorldFlag& f : w.flags) {
    RecordWriter r(kFlagSize);
    r.i32(flag_at::x, f.x);
    r.i32(flag_at::y, f.y);
    r.i32(flag_at::number, f.number);
    r.append_to(out);
  }

  RecordWriter block(kWorldBlockSize);
  const size_t tail = kWorldNameField - w.name.size() - 1;  // skipped bytes after the name's NUL
  block.raw(world_at::name, reinterpret_cast<const uint8_t*>(w.name.data()), w.name.size());
  block.raw(world_at::name + w.name.size() + 1, world_unread.data(), tail);
  block.raw(world_at::unread1, world_unread.data() + tail, world_at::unread1_size);
  block.i32(world_at::sky, w.sky_texture);
  block.raw(world_at::unread2, world_unread.data() + tail + world_at::unread1_size, world_at::unread2_size);
  for (int i = 0; i < 3; i++) block.i16(world_at::values + 2 * i, w.values[i]);
  block.i16(world_at::angle, w.angle);
  block.append_to(out);
  out.insert(out.end(), w.trailing.begin(), w.trailing.end());
  return out;
}

World read_world_file(std::span<const uint8_t> bytes) {
  FileCursor in(bytes);
  World w;
  if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0)
    throw WorldFileError(bytes.size() < kMagicSize
                             ? "not a world file: " + std::to_string(bytes.size()) + " bytes, shorter than the magic"
                             : "not a world file: the first 8 bytes are not \"wld\" 1A 0D 0A 01 00");
  in.take(kMagicSize, "the magic");
  const int32_t editor_length = RecordReader(in.take(4, "the header")).i32(0);
  if (editor_length < 0)
    throw WorldFileError("the editor block's length is negative (" + std::to_string(editor_length) + ")");
  if (static_cast<size_t>(editor_length) > in.left())
    throw WorldFileError("the editor block's length (" + std::to_string(editor_length) + ") runs past the end of the file (" +
                         std::to_string(in.left()) + " bytes are left)");
  RecordReader(in.take(editor_length, "the editor block")).raw(0, editor_length, w.editor);
  w.header_unread.clear();
  RecordReader(in.take(kHeaderUnread, "the header")).raw(0, kHeaderUnread, w.header_unread);
  RecordReader counts(in.take(8, "the header's counts"));
  const char* kinds[4] = {"points", "sectors", "walls", "flags"};
  int16_t count[4];
  for (int i = 0; i < 4; i++) {
    count[i] = counts.i16(2 * i);
    if (count[i] < 0)
      throw WorldFileError(std::string("the number of ") + kinds[i] + " is negative (" + std::to_string(count[i]) + ")");
  }
  const size_t needed = count[0] * kPointSize + count[1] * kSectorSize + count[2] * kWallSize +
                        count[3] * kFlagSize + kWorldBlockSize;
  if (needed > in.left())
    throw WorldFileError("file too short for what its header announces: " + std::to_string(count[0]) + " points, " +
                         std::to_string(count[1]) + " sectors, " + std::to_string(count[2]) + " walls, " +
                         std::to_string(count[3]) + " flags and the world block need " + std::to_string(needed) +
                         " bytes at offset " + std::to_string(in.offset()) + ", " + std::to_string(in.left()) +
                         " are left");

  for (int i = 0; i < count[0]; i++) {
    RecordReader r(in.take(kPointSize, "point " + std::to_string(i)));
    WorldPoint p;
    p.kind = r.i32(point_at::kind);
    p.x = r.i32(point_at::x);
    p.y = r.i32(point_at::y);
    p.unread.clear();
    r.raw(point_at::unread, kPointUnread, p.unread);
    p.link = r.i16(point_at::link);
    w.points.push_back(std::move(p));
  }
  for (int i = 0; i < count[1]; i++) {
    RecordReader r(in.take(kSectorSize, "sector " + std::to_string(i)));
    WorldSector s;
    s.flags = r.i32(sector_at::flags);
    s.floor = r.i16(sector_at::floor);
    s.ceiling = r.i16(sector_at::ceiling);
    s.link_a = r.i16(sector_at::link_a);
    s.link_b = r.i16(sector_at::link_b);
    s.floor_texture = r.i32(sector_at::floor_texture);
    s.ceiling_texture = r.i32(sector_at::ceiling_texture);
    s.unread.clear();
    r.raw(sector_at::unread1, sector_at::unread1_size, s.unread);
    s.fade = r.u16(sector_at::fade);
    r.raw(sector_at::unread2, sector_at::unread2_size, s.unread);
    w.sectors.push_back(std::move(s));
  }
  for (int i = 0; i < count[2]; i++) {
    RecordReader r(in.take(kWallSize, "wall " + std::to_string(i)));
    WorldWall wl;
    wl.flags = r.i32(wall_at::flags);
    wl.point1 = r.i16(wall_at::point1);
    wl.point2 = r.i16(wall_at::point2);
    wl.front = r.i16(wall_at::front);
    wl.back = r.i16(wall_at::back);
    wl.upper_texture = r.i32(wall_at::upper);
    wl.middle_texture = r.i32(wall_at::middle);
    wl.lower_texture = r.i32(wall_at::lower);
    wl.unread.clear();
    r.raw(wall_at::unread1, wall_at::unread1_size, wl.unread);
    wl.fade = r.u16(wall_at::fade);
    wl.x_offset = r.i16(wall_at::x_offset);
    wl.y_offset = r.i16(wall_at::y_offset);
    wl.extra_offset = r.i16(wall_at::extra_offset);
    r.raw(wall_at::unread2, wall_at::unread2_size, wl.unread);
    w.walls.push_back(std::move(wl));
  }
  for (int i = 0; i < count[3]; i++) {
    RecordReader r(in.take(kFlagSize, "flag " + std::to_string(i)));
    w.flags.push_back({r.i32(flag_at::x), r.i32(flag_at::y), r.i32(flag_at::number)});
  }

  const uint8_t* block = in.take(kWorldBlockSize, "the world block");
  const void* nul = std::memchr(block, 0, kWorldNameField);
  if (!nul) throw WorldFileError("the world's name is not ended by a NUL within its 24 bytes");
  w.name.assign(reinterpret_cast<const char*>(block), static_cast<const uint8_t*>(nul) - block);
  RecordReader r(block);
  r.raw(w.name.size() + 1, kWorldNameField - w.name.size() - 1, w.world_unread);
  r.raw(world_at::unread1, world_at::unread1_size, w.world_unread);
  w.sky_texture = r.i32(world_at::sky);
  r.raw(world_at::unread2, world_at::unread2_size, w.world_unread);
  for (int i = 0; i < 3; i++) w.values[i] = r.i16(world_at::values + 2 * i);
  w.angle = r.i16(world_at::angle);
  const size_t trailing = in.left();
  RecordReader(in.take(trailing, "the trailing bytes")).raw(0, trailing, w.trailing);
  return w;
}

}  // namespace mkres
