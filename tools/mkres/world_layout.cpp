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
// The fields fill the record without gaps: the two skipped bytes at 12 end where `link` begins,
// and `link` ends at 16, which is kPointSize.
constexpr size_t kind = 0, x = 4, y = 8, unread = 12, link = 14;
}
namespace sector_at {
// The skipped bytes lie in two runs around `fade`, 20..29 and 32..35. Their sizes, 10 and 4, must
// add up to kSectorUnread.
constexpr size_t flags = 0, floor = 4, ceiling = 6, link_a = 8, link_b = 10, floor_texture = 12,
                 ceiling_texture = 16, unread1 = 20, unread1_size = 10, fade = 30, unread2 = 32,
                 unread2_size = 4;
}
namespace wall_at {
// As in a sector, two skipped runs: 24..33 and 42..43, together the 12 bytes of kWallUnread.
constexpr size_t flags = 0, point1 = 4, point2 = 6, front = 8, back = 10, upper = 12, middle = 16,
                 lower = 20, unread1 = 24, unread1_size = 10, fade = 34, x_offset = 36, y_offset = 38,
                 extra_offset = 40, unread2 = 42, unread2_size = 2;
}
namespace flag_at {
constexpr size_t x = 0, y = 4, number = 8;
}
namespace world_at {
// The name field takes 0..23, and the angle ends at 66, the size of the block. The bytes left over
// behind a short name are skipped bytes too, so they have no fixed offset here.
constexpr size_t name = 0, unread1 = 24, unread1_size = 16, sky = 40, unread2 = 44, unread2_size = 14,
                 values = 58, angle = 64;
}

// Each record's layout is written down once, as a function over a field
// visitor (`point_fields` ...): the writer puts the fields into a record
// image, the reader takes them out of the file's bytes.

// Writes fields into a record image.
class RecordWriter {
 public:
  // The image starts as zeros, so a byte that no field writes is 0 in the file. The world's name
  // gets its closing NUL this way.
  explicit RecordWriter(size_t size) : bytes_(size, 0) {}
  // memcpy lets a field sit at any offset, aligned or not. It copies the machine's own byte order,
  // which is the file's order on a little-endian machine. `at` is not checked: the field must lie
  // within the record size given to the constructor.
  void i32(size_t at, int32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  void i16(size_t at, int16_t v) { std::memcpy(&bytes_[at], &v, 2); }
  void u16(size_t at, uint16_t v) { std::memcpy(&bytes_[at], &v, 2); }
  // `n` skipped bytes, kept from byte `from` of `unread`.
  void skipped(size_t at, size_t n, const std::vector<uint8_t>& unread, size_t from) {
    // A world name of 23 bytes leaves nothing to skip after its NUL, and `at` is then already past
    // the name field.
    if (n) std::memcpy(&bytes_[at], unread.data() + from, n);
  }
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
  // Keeps only the pointer: the bytes must outlive the reader, and the caller must have made sure
  // of their number, as FileCursor::take does.
  explicit RecordReader(const uint8_t* p) : p_(p) {}
  int32_t i32(size_t at) const { int32_t v; std::memcpy(&v, p_ + at, 4); return v; }
  int16_t i16(size_t at) const { int16_t v; std::memcpy(&v, p_ + at, 2); return v; }
  uint16_t u16(size_t at) const { uint16_t v; std::memcpy(&v, p_ + at, 2); return v; }
  // These forms take the same arguments as the writer's, with a reference in place of the value,
  // so one field function serves both directions.
  void i32(size_t at, int32_t& v) const { v = i32(at); }
  void i16(size_t at, int16_t& v) const { v = i16(at); }
  void u16(size_t at, uint16_t& v) const { v = u16(at); }
  // `n` skipped bytes, appended to `unread` (the fields come in order, so
  // they land at `from`).
  void skipped(size_t at, size_t n, std::vector<uint8_t>& unread, size_t /*from*/) const { raw(at, n, unread); }
  // Appends and does not replace, so a vector that has default contents must be cleared before it
  // is read into.
  void raw(size_t at, size_t n, std::vector<uint8_t>& out) const { out.insert(out.end(), p_ + at, p_ + at + n); }

 private:
  const uint8_t* p_;
};

template <class Fields, class Point>
void point_fields(Fields& f, Point& p) {
  // With a RecordWriter the point is const and its values are copied out; with a RecordReader the
  // same calls assign to its members.
  f.i32(point_at::kind, p.kind);
  f.i32(point_at::x, p.x);
  f.i32(point_at::y, p.y);
  f.skipped(point_at::unread, kPointUnread, p.unread, 0);
  f.i16(point_at::link, p.link);
}

template <class Fields, class Sector>
void sector_fields(Fields& f, Sector& s) {
  f.i32(sector_at::flags, s.flags);
  f.i16(sector_at::floor, s.floor);
  f.i16(sector_at::ceiling, s.ceiling);
  f.i16(sector_at::link_a, s.link_a);
  f.i16(sector_at::link_b, s.link_b);
  f.i32(sector_at::floor_texture, s.floor_texture);
  f.i32(sector_at::ceiling_texture, s.ceiling_texture);
  f.skipped(sector_at::unread1, sector_at::unread1_size, s.unread, 0);
  f.u16(sector_at::fade, s.fade);
  // The second run follows the first in `unread`: file bytes 32..35 are elements 10..13. The
  // reader ignores this index and relies on the calls coming in this order.
  f.skipped(sector_at::unread2, sector_at::unread2_size, s.unread, sector_at::unread1_size);
}

template <class Fields, class Wall>
void wall_fields(Fields& f, Wall& wl) {
  f.i32(wall_at::flags, wl.flags);
  f.i16(wall_at::point1, wl.point1);
  f.i16(wall_at::point2, wl.point2);
  f.i16(wall_at::front, wl.front);
  f.i16(wall_at::back, wl.back);
  f.i32(wall_at::upper, wl.upper_texture);
  f.i32(wall_at::middle, wl.middle_texture);
  f.i32(wall_at::lower, wl.lower_texture);
  f.skipped(wall_at::unread1, wall_at::unread1_size, wl.unread, 0);
  f.u16(wall_at::fade, wl.fade);
  f.i16(wall_at::x_offset, wl.x_offset);
  f.i16(wall_at::y_offset, wl.y_offset);
  f.i16(wall_at::extra_offset, wl.extra_offset);
  // File bytes 42..43 are elements 10..11 of `unread`, behind the ten from the first run.
  f.skipped(wall_at::unread2, wall_at::unread2_size, wl.unread, wall_at::unread1_size);
}

template <class Fields, class Flag>
void flag_fields(Fields& f, Flag& fl) {
  f.i32(flag_at::x, fl.x);
  f.i32(flag_at::y, fl.y);
  f.i32(flag_at::number, fl.number);
}

// The world block after its name: `unread` holds the skipped bytes (those
// after the name's NUL first), `name_length` is the name's length.
template <class Fields, class TheWorld, class Unread>
void world_block_fields(Fields& f, TheWorld& w, Unread& unread, size_t name_length) {
  // The name must be at most 23 bytes long, or this subtraction wraps round. A name of 4 bytes
  // leaves 24 - 4 - 1 = 19 skipped bytes, at 5..23; the next two runs then start at elements 19
  // and 35 of `unread`.
  const size_t tail = kWorldNameField - name_length - 1;  // skipped bytes after the name's NUL
  f.skipped(world_at::name + name_length + 1, tail, unread, 0);
  f.skipped(world_at::unread1, world_at::unread1_size, unread, tail);
  f.i32(world_at::sky, w.sky_texture);
  f.skipped(world_at::unread2, world_at::unread2_size, unread, tail + world_at::unread1_size);
  for (int i = 0; i < 3; i++) f.i16(world_at::values + 2 * i, w.values[i]);
  f.i16(world_at::angle, w.angle);
}

// Appends one record, laid out by `fields`.
template <class Record, class Layout>
void write_record(std::vector<uint8_t>& out, size_t size, const Record& record, Layout fields) {
  // A fresh image of exactly `size` bytes per record keeps the records at the fixed spacing that
  // the reader steps by.
  RecordWriter r(size);
  fields(r, record);
  r.append_to(out);
}

// Hands out the file's bytes in order, refusing to go past the end.
class FileCursor {
 public:
  explicit FileCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t offset() const { return at_; }
  // Cannot wrap below zero, because take() moves `at_` only after checking that enough bytes are
  // left.
  size_t left() const { return bytes_.size() - at_; }
  // The next `n` bytes, for `what` ("wall 3"), or a WorldFileError.
  const uint8_t* take(size_t n, const std::string& what) {
    // Comparing with what is left, rather than adding `n` to the offset, leaves no sum that could
    // overflow.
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

// A wrong count is a mistake in the records, not in a file, hence logic_error and not
// WorldFileError. RecordWriter::skipped copies without looking at the vector's size, so this has
// to run first.
void check_size(const std::vector<uint8_t>& v, size_t size, const char* what) {
  if (v.size() != size)
    throw std::logic_error(std::string("world record ") + what + " holds " + std::to_string(v.size()) +
                           " skipped bytes instead of " + std::to_string(size));
}

// Reads `count` records of `size` bytes, laid out by `fields`, into `out`
// (`what` names one in errors: "wall 3").
template <class Record, class Layout>
void read_records(FileCursor& in, int count, size_t size, const char* what, std::vector<Record>& out,
                  Layout fields) {
  for (int i = 0; i < count; i++) {
    const RecordReader r(in.take(size, std::string(what) + " " + std::to_string(i)));
    Record record;
    // A new record's `unread` already holds zeros, and the reader appends: without the clear a
    // point would end up with 4 skipped bytes instead of 2, and writing it again would fail in
    // check_size. WorldFlag has no such member, so the test is made at compile time.
    if constexpr (requires { record.unread; }) record.unread.clear();
    fields(r, record);
    out.push_back(std::move(record));
  }
}

}  // namespace

// Must agree with the runs in world_block_fields. For a name of 4 bytes it gives 19 + 16 + 14 =
// 49, for the longest name of 23 bytes 30.
size_t world_unread_size(size_t name_length) {
  return (kWorldNameField - name_length - 1) + world_at::unread1_size + world_at::unread2_size;
}

std::vector<uint8_t> world_file_bytes(const World& w) {
  // A name of 24 bytes would leave no room for its NUL, and the skipped sizes worked out from its
  // length would wrap.
  if (w.name.size() >= kWorldNameField) throw std::logic_error("world name longer than 23 bytes");
  check_size(w.header_unread, kHeaderUnread, "header");
  // No skipped bytes given: all of them zero.
  const std::vector<uint8_t> zeros(world_unread_size(w.name.size()), 0);
  const std::vector<uint8_t>& world_unread = w.world_unread.empty() ? zeros : w.world_unread;
  // `zeros` has the right length for this name, so its size is also the one to expect. Changing a
  // name's length therefore calls for resizing or emptying `world_unread`.
  check_size(world_unread, zeros.size(), "world");

  std::vector<uint8_t> out(kMagic, kMagic + kMagicSize);
  RecordWriter head(4);
  head.i32(0, static_cast<int32_t>(w.editor.size()));
  head.append_to(out);
  out.insert(out.end(), w.editor.begin(), w.editor.end());
  out.insert(out.end(), w.header_unread.begin(), w.header_unread.end());
  RecordWriter counts(8);
  // The counts are int16 in the file and the reader refuses negative ones, so each list may hold
  // at most 32767 records.
  counts.i16(0, static_cast<int16_t>(w.points.size()));
  counts.i16(2, static_cast<int16_t>(w.sectors.size()));
  counts.i16(4, static_cast<int16_t>(w.walls.size()));
  counts.i16(6, static_cast<int16_t>(w.flags.size()));
  counts.append_to(out);

  // The records carry no tags: the reader tells them apart only by the counts and by this order of
  // points, sectors, walls and flags.
  for (const WorldPoint& p : w.points) {
    check_size(p.unread, kPointUnread, "point");
    write_record(out, kPointSize, p, point_fields<RecordWriter, const WorldPoint>);
  }
  for (const WorldSector& sector : w.sectors) {
    check_size(sector.unread, kSectorUnread, "sector");
    write_record(out, kSectorSize, sector, sector_fields<RecordWriter, const WorldSector>);
  }
  for (const WorldWall& wall : w.walls) {
    check_size(wall.unread, kWallUnread, "wall");
    write_record(out, kWallSize, wall, wall_fields<RecordWriter, const WorldWall>);
  }
  // Flags have no skipped bytes, so there is no size to check.
  for (const WorldFlag& f : w.flags) write_record(out, kFlagSize, f, flag_fields<RecordWriter, const WorldFlag>);

  RecordWriter block(kWorldBlockSize);
  // Writes the name without a NUL; the zero behind it comes from the empty image.
  block.raw(world_at::name, reinterpret_cast<const uint8_t*>(w.name.data()), w.name.size());
  world_block_fields(block, w, world_unread, w.name.size());
  block.append_to(out);
  out.insert(out.end(), w.trailing.begin(), w.trailing.end());
  return out;
}

World read_world_file(std::span<const uint8_t> bytes) {
  FileCursor in(bytes);
  World w;
  // The length is tested first, so that memcmp never reads past a file shorter than 8 bytes.
  if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0)
    throw WorldFileError(bytes.size() < kMagicSize
                             ? "not a world file: " + std::to_string(bytes.size()) + " bytes, shorter than the magic"
                             : "not a world file: the first 8 bytes are not \"wld\" 1A 0D 0A 01 00");
  in.take(kMagicSize, "the magic");
  const int32_t editor_length = RecordReader(in.take(4, "the header")).i32(0);
  // Has to come before the cast to size_t below, which would turn a negative length into a huge
  // one.
  if (editor_length < 0)
    throw WorldFileError("the editor block's length is negative (" + std::to_string(editor_length) + ")");
  if (static_cast<size_t>(editor_length) > in.left())
    throw WorldFileError("the editor block's length (" + std::to_string(editor_length) + ") runs past the end of the file (" +
                         std::to_string(in.left()) + " bytes are left)");
  RecordReader(in.take(editor_length, "the editor block")).raw(0, editor_length, w.editor);
  // Drops the four default zeros, since raw() appends.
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
  // The sum is made in size_t and stays small: even four counts of 32767 need under 4 MB. For 4
  // points, 1 sector, 4 walls and no flags it is 64 + 36 + 176 + 66 = 342 bytes. Testing it here
  // reports the whole shortfall before any record is built.
  const size_t needed = count[0] * kPointSize + count[1] * kSectorSize + count[2] * kWallSize +
                        count[3] * kFlagSize + kWorldBlockSize;
  if (needed > in.left())
    throw WorldFileError("file too short for what its header announces: " + std::to_string(count[0]) + " points, " +
                         std::to_string(count[1]) + " sectors, " + std::to_string(count[2]) + " walls, " +
                         std::to_string(count[3]) + " flags and the world block need " + std::to_string(needed) +
                         " bytes at offset " + std::to_string(in.offset()) + ", " + std::to_string(in.left()) +
                         " are left");

  read_records(in, count[0], kPointSize, "point", w.points, point_fields<const RecordReader, WorldPoint>);
  read_records(in, count[1], kSectorSize, "sector", w.sectors, sector_fields<const RecordReader, WorldSector>);
  read_records(in, count[2], kWallSize, "wall", w.walls, wall_fields<const RecordReader, WorldWall>);
  read_records(in, count[3], kFlagSize, "flag", w.flags, flag_fields<const RecordReader, WorldFlag>);

  const uint8_t* block = in.take(kWorldBlockSize, "the world block");
  // The search stops at the end of the name field, so a zero in a later field cannot pass for the
  // name's end.
  const void* nul = std::memchr(block, 0, kWorldNameField);
  if (!nul) throw WorldFileError("the world's name is not ended by a NUL within its 24 bytes");
  w.name.assign(reinterpret_cast<const char*>(block), static_cast<const uint8_t*>(nul) - block);
  const RecordReader fields(block);
  // The name must be set by now, because its length decides where the skipped bytes begin.
  // `world_unread` is still empty, so the appended bytes land at the places the writer takes them
  // from.
  world_block_fields(fields, w, w.world_unread, w.name.size());
  // Whatever follows the world block is kept as it is, and may be nothing; the writer puts it back
  // at the end.
  const size_t trailing = in.left();
  RecordReader(in.take(trailing, "the trailing bytes")).raw(0, trailing, w.trailing);
  return w;
}

}  // namespace mkres
