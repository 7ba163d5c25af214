// World records -> the text description, in the explicit form (every wall
// written out), naming points p0, p1 ... and sectors s0, s1 ... by their
// index. Settings at their default are left out. Reading the text back
// gives the same records, so the same bytes.
#include <algorithm>
#include <cstdio>

#include "world_model.h"
#include "world_text.h"

namespace mkres {

namespace {

// `count` is cut to what is left: of 70 bytes, from 64 with count 32 gives the last 6. npos is
// tested apart because adding it to a nonzero `from` would wrap around.
std::string hex(const std::vector<uint8_t>& bytes, size_t from = 0, size_t count = std::string::npos) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  const size_t end = std::min(bytes.size(), count == std::string::npos ? bytes.size() : from + count);
  for (size_t i = from; i < end; i++) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// True for an empty vector too, so unread() writes nothing for one.
bool all_zero(const std::vector<uint8_t>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// Writes the escapes that tokenize() undoes. The loop needs unsigned chars: a byte such as 0xC3
// could otherwise be negative and print with more than two digits.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      // A raw newline would split the statement in two. The reader takes exactly two digits after
      // \x, so small values need the leading zero: a newline becomes \x0a.
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Names the known bits, clears them from `rest` and writes what remains as one hex number. `rest`
// is unsigned so that an unnamed sign bit prints as 0x80000000, which bits_value() turns back into
// the same flags. No bits give "", which the reader would refuse, so the caller then leaves the
// setting out.
std::string wall_bits(int32_t flags) {
  std::string out;
  uint32_t rest = static_cast<uint32_t>(flags);
  for (const auto& [name, bit] : kWallFlagNames) {
    if (!(rest & static_cast<uint32_t>(bit))) continue;
    if (!out.empty()) out += '|';
    out += name;
    rest &= ~static_cast<uint32_t>(bit);
  }
  if (rest) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", rest);
    if (!out.empty()) out += '|';
    out += buf;
  }
  return out;
}

// body() appends the statements to out_, ref() notes on the way whether a reference needs
// "unchecked", and text() puts the heading in front. Call text() once per object, since out_ is
// not cleared, and keep the World alive until then.
class Printer {
 public:
  explicit Printer(const World& w) : w_(w) {}

  std::string text() {
    // Has to run before the heading is made, as needs_unchecked_ is settled only afterwards.
    body();
    std::string head = "# " + std::to_string(w_.points.size()) + " points, " + std::to_string(w_.sectors.size()) +
                       " sectors, " + std::to_string(w_.walls.size()) + " walls, " + std::to_string(w_.flags.size()) +
                       " flags\n";
    if (needs_unchecked_)
      head += "# Some references name records that do not exist (shown as numbers):\nunchecked\n";
    return head + out_;
  }

 private:
  // A point or sector reference: its name when it exists; a number
  // otherwise (which only an unchecked description accepts, except for
  // negative numbers where "none" is allowed).
  std::string ref(int16_t index, size_t count, char prefix, bool none_ok) {
    // With 3 points, index 2 gives "p2", while 3 gives "3" and sets needs_unchecked_. A -7 gives
    // "-7" and sets it only where a record is required.
    if (index >= 0 && static_cast<size_t>(index) < count) return prefix + std::to_string(index);
    if (!(index < 0 && none_ok)) needs_unchecked_ = true;
    return std::to_string(index);
  }
  void setting(const char* key, int64_t value, int64_t fallback = 0) {
    if (value != fallback) out_ += std::string(" ") + key + "=" + std::to_string(value);
  }
  void unread(const std::vector<uint8_t>& bytes, const char* key = "unread") {
    // Zeros are left out; for the world's own bytes the parser's finish() puts them back in the
    // right number.
    if (!all_zero(bytes)) out_ += std::string(" ") + key + "=" + hex(bytes);
  }
  void hex_lines(const char* statement, const std::vector<uint8_t>& bytes) {
    constexpr size_t kPerLine = 32;
    // 70 bytes make lines of 32, 32 and 6, which the parser joins again; an empty vector makes no
    // line.
    for (size_t i = 0; i < bytes.size(); i += kPerLine) out_ += std::string(statement) + " " + hex(bytes, i, kPerLine) + "\n";
  }

  void body() {
    out_ += "world name=" + quoted(w_.name);
    setting("sky", w_.sky_texture);
    // All three or none, since the parser refuses a shorter list.
    if (w_.values[0] || w_.values[1] || w_.values[2])
      out_ += " values=" + std::to_string(w_.values[0]) + "," + std::to_string(w_.values[1]) + "," +
              std::to_string(w_.values[2]);
    setting("angle", w_.angle);
    unread(w_.world_unread);
    unread(w_.header_unread, "header_unread");
    out_ += "\n";
    hex_lines("editor", w_.editor);

    const size_t np = w_.points.size(), ns = w_.sectors.size();
    // Index order matters: the parser numbers points as they come, so pN gets index N again.
    for (size_t i = 0; i < np; i++) {
      const WorldPoint& p = w_.points[i];
      out_ += "point p" + std::to_string(i) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
      setting("kind", p.kind);
      if (p.link != -1) out_ += " link=" + ref(p.link, np, 'p', true);
      unread(p.unread);
      out_ += "\n";
    }
    for (size_t i = 0; i < ns; i++) {
      const WorldSector& s = w_.sectors[i];
      out_ += "sector s" + std::to_string(i) + " floor=" + std::to_string(s.floor) + " ceiling=" + std::to_string(s.ceiling);
      setting("floor_tex", s.floor_texture);
      setting("ceiling_tex", s.ceiling_texture);
      setting("fade", s.fade);
      // A plain number, because the parser takes no bit names for sectors.
      setting("flags", s.flags);
      if (s.link_a != -1) out_ += " link_a=" + ref(s.link_a, ns, 's', true);
      if (s.link_b != -1) out_ += " link_b=" + ref(s.link_b, ns, 's', true);
      unread(s.unread);
      out_ += "\n";
    }
    for (const WorldWall& wl : w_.walls) {
      // Both points and the front are required, so even -1 here calls for "unchecked"; a negative
      // back does not.
      out_ += "wall " + ref(wl.point1, np, 'p', false) + " " + ref(wl.point2, np, 'p', false) +
              " front=" + ref(wl.front, ns, 's', false);
      if (wl.back != -1) out_ += " back=" + ref(wl.back, ns, 's', true);
      if (wl.flags) out_ += " flags=" + wall_bits(wl.flags);
      setting("upper", wl.upper_texture);
      setting("middle", wl.middle_texture);
      setting("lower", wl.lower_texture);
      setting("fade", wl.fade);
      setting("x_offset", wl.x_offset);
      setting("y_offset", wl.y_offset);
      setting("extra", wl.extra_offset);
      unread(wl.unread);
      out_ += "\n";
    }
    for (const WorldFlag& f : w_.flags)
      out_ += "flag " + std::to_string(f.x) + " " + std::to_string(f.y) + " " + std::to_string(f.number) + "\n";
    hex_lines("trailing", w_.trailing);
  }

  const World& w_;
  std::string out_;
  bool needs_unchecked_ = false;
};

}  // namespace

std::string world_text(const World& world) { return Printer(world).text(); }

std::string describe_world_file(std::span<const uint8_t> bytes) { return world_text(read_world_file(bytes)); }

}  // namespace mkres
