// Text description of a level -> world records. One statement per line:
//
//   world name="..." sky=CODE values=A,B,C angle=DEG
//   point [NAME] X Y kind=K link=POINT
//   sector [NAME] floor=H ceiling=H floor_tex=CODE ceiling_tex=CODE fade=F flags=N link_a=SECTOR link_b=SECTOR
//          [wall=CODE upper=CODE lower=CODE wall_fade=F wall_flags=BITS outline CORNER...]
//   wall POINT POINT front=SECTOR back=SECTOR upper=CODE middle=CODE lower=CODE flags=BITS fade=F
//        x_offset=N y_offset=N extra=N
//   flag X Y NUMBER
//   editor HEX...   trailing HEX...   unchecked
//
// Records are numbered in the order of their statements; references are
// names or numbers. A sector with an outline gets its walls generated at
// its place among the walls; see docs/mkres_worlds.md.
#include <algorithm>
#include <map>
#include <optional>
#include <variant>

#include "world_model.h"
#include "world_outline.h"
#include "world_syntax.h"
#include "world_text.h"

namespace mkres {

namespace {

using namespace world_syntax;

// A point or sector reference as written: a name, a number, or "none".
struct Reference {
  // An empty text stands for a reference that was not written; finish() tests `back` for it.
  int line = 0;
  std::string text;
};

// An explicit wall whose point and sector references are resolved at the end.
struct PendingWall {
  // Lets a refusal in finish(), long after the line was read, still name that line.
  int line;
  WorldWall wall;
  Reference point1, point2, front, back;
};

// A sector given by its outline; its walls are made at the end.
struct Outline {
  int line;
  int sector;
  // A corner written X,Y becomes an index while its line is read, since its point is found or made
  // at once; a name or number waits as a Reference because the point may come in a later
  // statement.
  std::vector<std::variant<int16_t, Reference>> corners;  // point index, or a reference to resolve
  WorldWall wall;  // textures, fade and flags of the generated walls
};

// Works in two passes. statement() runs on each line and appends points, sectors and flags at
// once, so their indices follow the text, while references and walls go into pending lists.
// finish() then resolves the references, when all names and counts are known, and makes the walls
// in the order of wall_order_. Refusals are thrown as WorldTextError and end the parse. The object
// serves one text: its lists stay filled and the world is moved out.
class Parser {
 public:
  World parse(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // left by some editors
    int number = 0;
    size_t start = text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    // With `start` equal to the size there is one more, empty line, which yields no tokens and is
    // ignored. For "a\n" (size 2) lines start at 0 and 2; then `end` is 2 and `start` becomes 3,
    // which ends the loop.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      number++;
      statement(tokenize(text.substr(start, end - start), number), number);
      start = end + 1;
    }
    // Must wait for the last line, because references may point forward.
    finish();
    return std::move(world_);
  }

 private:
  // Settings of one statement, each used at most once and each known.
  class Settings {
   public:
    // Covers the tokens from `from` up to, but not including, `to`; sector() uses this to stop
    // before the word "outline". Positional values are skipped, as positionals() collects them.
    Settings(const std::vector<Token>& tokens, size_t from, size_t to, int line, const char* statement)
        : line_(line), statement_(statement) {
      for (size_t i = from; i < to; i++) {
        const Token& t = tokens[i];
        if (t.key.empty()) continue;
        // The map holds one value per key, so without this test the second would silently replace
        // the first.
        if (values_.count(t.key)) throw WorldTextError(line, std::string(statement) + ": " + t.key + " is given twice");
        values_[t.key] = t.value;
      }
    }
    // Removes what it returns, so once the known keys have been asked for, whatever is left is
    // unknown. A missing setting and an empty one differ: `sky=` gives "", which the number reader
    // then refuses.
    std::optional<std::string> take(const std::string& key) {
      auto it = values_.find(key);
      if (it == values_.end()) return std::nullopt;
      std::string v = it->second;
      values_.erase(it);
      return v;
    }
    // Call after every known setting has been taken.
    void refuse_unknown(const std::string& known) const {
      if (!values_.empty())
        throw WorldTextError(line_, std::string(statement_) + ": unknown setting \"" + values_.begin()->first +
                                        "\" (known: " + known + ")");
    }

   private:
    int line_;
    const char* statement_;
    std::map<std::string, std::string> values_;
  };

  // The skipped bytes of a record, given as hex under `key`.
  static void unread_bytes(Settings& s, std::vector<uint8_t>& out, size_t size, int line,
                           const std::string& key = "unread") {
    // Without the setting `out` is left alone, so the record keeps the bytes it started with.
    auto text = s.take(key);
    if (!text) return;
    // hex_bytes() appends, so earlier contents must go or the size test below would count them
    // too.
    out.clear();
    hex_bytes(*text, out, line, key);
    if (out.size() != size)
      throw WorldTextError(line, key + " wants " + std::to_string(size) + " bytes, not " + std::to_string(out.size()));
  }
  // The pointers lead into `tokens`, so the result must not outlive it.
  static std::vector<const Token*> positionals(const std::vector<Token>& tokens, size_t from, size_t to) {
    std::vector<const Token*> out;
    for (size_t i = from; i < to; i++)
      if (tokens[i].key.empty()) out.push_back(&tokens[i]);
    return out;
  }
  // An optional leading NAME among the positional values; returns it, or "".
  static std::string leading_name(std::vector<const Token*>& pos, size_t without_name, int line, const char* what) {
    // `without_name` is how many values the statement needs; exactly one more means the first is a
    // name. `point A 10 20` has three where two are needed, so A is the name and 10 20 remain.
    // Other counts leave `pos` untouched for the caller to judge: `point A 10` has just two, so A
    // is read as x and refused as not a number.
    if (pos.size() != without_name + 1) return "";
    std::string name = pos[0]->value;
    if (!is_name(name))
      throw WorldTextError(line, std::string(what) + " name \"" + name +
                                     "\" must start with a letter or _ and hold letters, digits and _ only");
    pos.erase(pos.begin());
    return name;
  }
  // Points and sectors have separate maps, so a point and a sector may share a name. The cast
  // keeps the value because the callers run check_room() first.
  void add_name(std::map<std::string, int16_t>& names, const std::string& name, size_t index, int line,
                const char* what) {
    if (name.empty()) return;
    // resolve() reads "none" as -1 before it looks at names, so such a record could not be
    // referred to by its name.
    if (name == "none") throw WorldTextError(line, std::string(what) + " cannot be named \"none\"");
    if (!names.emplace(name, static_cast<int16_t>(index)).second)
      throw WorldTextError(line, std::string("a ") + what + " named \"" + name + "\" exists already");
  }
  // Call it before appending. At a count of 32766 one more is let in, with index 32766; at 32767
  // it refuses, so indices fit the int16_t of the references.
  void check_room(size_t count, int line, const char* what) {
    if (count >= static_cast<size_t>(INT16_MAX))
      throw WorldTextError(line, std::string("too many ") + what + " (a world holds at most 32767)");
  }

  void statement(const std::vector<Token>& tokens, int line) {
    if (tokens.empty()) return;
    if (!tokens[0].key.empty())
      throw WorldTextError(line, "a line starts with a statement (world, point, sector, wall, flag, editor, trailing, "
                                 "unchecked), not with \"" + tokens[0].key + "=\"");
    const std::string& kind = tokens[0].value;
    if (kind == "point") return point(tokens, line);
    if (kind == "sector") return sector(tokens, line);
    if (kind == "wall") return wall(tokens, line);
    if (kind == "flag") return flag(tokens, line);
    if (kind == "world") return world(tokens, line);
    if (kind == "editor" || kind == "trailing") return bytes(tokens, line, kind == "editor" ? world_.editor : world_.trailing);
    if (kind == "unchecked") {
      if (tokens.size() > 1) throw WorldTextError(line, "unchecked takes nothing after it");
      // Takes effect for the whole text, lines above included, because resolve() runs only from
      // finish().
      unchecked_ = true;
      return;
    }
    throw WorldTextError(line, "unknown statement \"" + kind +
                                   "\" (known: world, point, sector, wall, flag, editor, trailing, unchecked)");
  }

  void world(const std::vector<Token>& tokens, int line) {
    // Line numbers start at 1, so 0 in world_line_ means no world statement yet.
    if (world_line_) throw WorldTextError(line, "a second world statement (the first is on line " + std::to_string(world_line_) + ")");
    world_line_ = line;
    if (!positionals(tokens, 1, tokens.size()).empty())
      throw WorldTextError(line, "world takes settings only (name=\"...\" sky=CODE ...)");
    Settings s(tokens, 1, tokens.size(), line, "world");
    if (auto v = s.take("name")) {
      // `>=` leaves at least one byte of the field free after the name.
      if (v->size() >= kWorldNameField)
        throw WorldTextError(line, "the world's name has " + std::to_string(v->size()) + " bytes; at most 23 fit");
      // The \x00 escape of a quoted text can put one there.
      if (v->find('\0') != std::string::npos) throw WorldTextError(line, "the world's name cannot hold a NUL byte");
      world_.name = *v;
    }
    if (auto v = s.take("sky")) world_.sky_texture = int32_value(*v, line, "sky");
    if (auto v = s.take("values")) {
      std::string text = *v;
      // The first two turns must find a comma and the third must not. "1,2,3" gives 1 and leaves
      // "2,3", gives 2 and leaves "3", then ends; "1,2" fails on the second turn and "1,2,3,4" on
      // the third.
      for (int i = 0; i < 3; i++) {
        size_t comma = text.find(',');
        if ((i < 2) != (comma != std::string::npos))
          throw WorldTextError(line, "values wants three numbers A,B,C, not \"" + *v + "\"");
        world_.values[i] = int16_value(text.substr(0, comma), line, "values");
        text = comma == std::string::npos ? "" : text.substr(comma + 1);
      }
    }
    if (auto v = s.take("angle")) world_.angle = int16_value(*v, line, "angle");
    // The size wanted depends on the name's length, so the name has to be stored first, wherever
    // the two stand in the line.
    unread_bytes(s, world_.world_unread, world_unread_size(world_.name.size()), line);
    unread_bytes(s, world_.header_unread, kHeaderUnread, line, "header_unread");
    s.refuse_unknown("name, sky, values, angle, unread, header_unread");
  }

  void bytes(const std::vector<Token>& tokens, int line, std::vector<uint8_t>& out) {
    // Bytes are appended, so several editor or trailing lines join in order. Each token must hold
    // whole bytes: `editor 0a0b` and `editor 0a 0b` mean the same, while `editor 0 a` is refused.
    for (size_t i = 1; i < tokens.size(); i++) {
      if (!tokens[i].key.empty()) throw WorldTextError(line, tokens[0].value + " takes hex bytes only");
      hex_bytes(tokens[i].value, out, line, tokens[0].value);
    }
  }

  void point(const std::vector<Token>& tokens, int line) {
    check_room(world_.points.size(), line, "points");
    auto pos = positionals(tokens, 1, tokens.size());
    std::string name = leading_name(pos, 2, line, "point");
    if (pos.size() != 2) throw WorldTextError(line, "point wants [NAME] X Y");
    WorldPoint p;
    p.x = int32_value(pos[0]->value, line, "x");
    p.y = int32_value(pos[1]->value, line, "y");
    Settings s(tokens, 1, tokens.size(), line, "point");
    if (auto v = s.take("kind")) p.kind = int32_value(*v, line, "kind");
    // size() is the index this point will get, as it is appended below. The link stays text until
    // finish(), so it may name a later point.
    if (auto v = s.take("link")) point_links_.push_back({world_.points.size(), {line, *v}});
    unread_bytes(s, p.unread, kPointUnread, line);
    s.refuse_unknown("kind, link, unread");
    // Must come before the push_back, while size() is still the new point's index.
    add_name(point_names_, name, world_.points.size(), line, "point");
    world_.points.push_back(std::move(p));
  }

  void sector(const std::vector<Token>& tokens, int line) {
    check_room(world_.sectors.size(), line, "sectors");
    // Stays at the end when there is no outline, so ranges up to it then cover the whole line.
    size_t outline_at = tokens.size();
    // Looks for the bare word, not the value of a setting, and starts right after `sector`; a
    // sector therefore cannot be named outline.
    for (size_t i = 1; i < tokens.size(); i++)
      if (tokens[i].key.empty() && tokens[i].value == "outline") {
        outline_at = i;
        break;
      }
    auto pos = positionals(tokens, 1, outline_at);
    std::string name = leading_name(pos, 0, line, "sector");
    if (!pos.empty()) throw WorldTextError(line, "sector: \"" + pos[0]->value + "\" is neither a name nor a setting");
    const int index = static_cast<int>(world_.sectors.size());
    WorldSector sec;
    Settings s(tokens, 1, outline_at, line, "sector");
    if (auto v = s.take("floor")) sec.floor = int16_value(*v, line, "floor");
    if (auto v = s.take("ceiling")) sec.ceiling = int16_value(*v, line, "ceiling");
    if (auto v = s.take("floor_tex")) sec.floor_texture = int32_value(*v, line, "floor_tex");
    if (auto v = s.take("ceiling_tex")) sec.ceiling_texture = int32_value(*v, line, "ceiling_tex");
    if (auto v = s.take("fade")) sec.fade = uint16_value(*v, line, "fade");
    if (auto v = s.take("flags")) sec.flags = bits_value(*v, false, line, "flags");
    if (auto v = s.take("link_a")) sector_links_.push_back({index, false, {line, *v}});
    if (auto v = s.take("link_b")) sector_links_.push_back({index, true, {line, *v}});
    unread_bytes(s, sec.unread, kSectorUnread, line);

    Outline outline{line, index, {}, {}};
    // The walls take the sector's fade unless wall_fade replaces it below, so this has to follow
    // the reading of `fade`.
    outline.wall.fade = sec.fade;
    const bool has_outline = outline_at < tokens.size();
    const char* kWallSettings[] = {"wall", "upper", "lower", "wall_fade", "wall_flags"};
    // Takes these settings just to refuse them with the reason; refuse_unknown() would call them
    // unknown. Once this has passed, the takes below find nothing.
    if (!has_outline)
      for (const char* k : kWallSettings)
        if (s.take(k)) throw WorldTextError(line, std::string("sector: ") + k + " is for the walls of an outline, and there is none");
    if (auto v = s.take("wall")) outline.wall.middle_texture = int32_value(*v, line, "wall");
    if (auto v = s.take("upper")) outline.wall.upper_texture = int32_value(*v, line, "upper");
    if (auto v = s.take("lower")) outline.wall.lower_texture = int32_value(*v, line, "lower");
    if (auto v = s.take("wall_fade")) outline.wall.fade = uint16_value(*v, line, "wall_fade");
    if (auto v = s.take("wall_flags")) outline.wall.flags = bits_value(*v, true, line, "wall_flags");
    s.refuse_unknown(has_outline ? "floor, ceiling, floor_tex, ceiling_tex, fade, flags, link_a, link_b, unread, wall, "
                                   "upper, lower, wall_fade, wall_flags"
                                 : "floor, ceiling, floor_tex, ceiling_tex, fade, flags, link_a, link_b, unread");
    add_name(sector_names_, name, index, line, "sector");
    world_.sectors.push_back(std::move(sec));
    if (!has_outline) return;

    for (size_t i = outline_at + 1; i < tokens.size(); i++) {
      const Token& t = tokens[i];
      if (!t.key.empty()) throw WorldTextError(line, "sector: settings come before \"outline\", not after (" + t.key + "=)");
      // A comma marks coordinates: "64,-32" is the spot x 64, y -32, and a corner without one is a
      // point's name or number. A second comma ends up in y and is refused there as not a number.
      size_t comma = t.value.find(',');
      if (comma == std::string::npos) {
        outline.corners.push_back(Reference{line, t.value});
        continue;
      }
      const int32_t x = int32_value(t.value.substr(0, comma), line, "corner x");
      const int32_t y = int32_value(t.value.substr(comma + 1), line, "corner y");
      // May append a point, so points made by an outline are numbered between those of the point
      // statements before and after this line.
      outline.corners.push_back(corner_point(x, y, line));
    }
    // Counts corners as written; consecutive ones at the same spot are left to OutlineWalls.
    if (outline.corners.size() < 3)
      throw WorldTextError(line, "an outline needs at least 3 corners, not " + std::to_string(outline.corners.size()));
    // Holds this sector's place among the walls. The index is taken before the push_back below,
    // and finish() hands the outlines to OutlineWalls in the same order, so it fits there too.
    wall_order_.push_back({false, outlines_.size()});
    outlines_.push_back(std::move(outline));
  }

  // The first point at (x, y), or a new one there.
  int16_t corner_point(int32_t x, int32_t y, int line) {
    // Reusing the point lets two outlines written in coordinates share an edge, since OutlineWalls
    // knows edges by their point indices. Points of later statements are not seen here.
    for (size_t i = 0; i < world_.points.size(); i++)
      if (world_.points[i].x == x && world_.points[i].y == y) return static_cast<int16_t>(i);
    // Needed just for a new point; a full world still accepts corners on existing ones.
    check_room(world_.points.size(), line, "points");
    WorldPoint p;
    p.x = x;
    p.y = y;
    world_.points.push_back(p);
    return static_cast<int16_t>(world_.points.size() - 1);
  }

  void wall(const std::vector<Token>& tokens, int line) {
    auto pos = positionals(tokens, 1, tokens.size());
    if (pos.size() != 2) throw WorldTextError(line, "wall wants POINT POINT front=SECTOR ...");
    // `front` and `back` start with empty text; a missing front is refused below, while back may
    // stay empty.
    PendingWall w{line, {}, {line, pos[0]->value}, {line, pos[1]->value}, {}, {}};
    Settings s(tokens, 1, tokens.size(), line, "wall");
    auto front = s.take("front");
    if (!front) throw WorldTextError(line, "wall: front=SECTOR is missing");
    w.front = {line, *front};
    if (auto v = s.take("back")) w.back = {line, *v};
    if (auto v = s.take("upper")) w.wall.upper_texture = int32_value(*v, line, "upper");
    if (auto v = s.take("middle")) w.wall.middle_texture = int32_value(*v, line, "middle");
    if (auto v = s.take("lower")) w.wall.lower_texture = int32_value(*v, line, "lower");
    if (auto v = s.take("flags")) w.wall.flags = bits_value(*v, true, line, "flags");
    if (auto v = s.take("fade")) w.wall.fade = uint16_value(*v, line, "fade");
    if (auto v = s.take("x_offset")) w.wall.x_offset = int16_value(*v, line, "x_offset");
    if (auto v = s.take("y_offset")) w.wall.y_offset = int16_value(*v, line, "y_offset");
    if (auto v = s.take("extra")) w.wall.extra_offset = int16_value(*v, line, "extra");
    unread_bytes(s, w.wall.unread, kWallUnread, line);
    s.refuse_unknown("front, back, upper, middle, lower, flags, fade, x_offset, y_offset, extra, unread");
    // The wall gets its number only in finish(), because how many walls the outlines above it
    // yield is not known yet.
    wall_order_.push_back({true, walls_.size()});
    walls_.push_back(std::move(w));
  }

  void flag(const std::vector<Token>& tokens, int line) {
    auto pos = positionals(tokens, 1, tokens.size());
    // The first test refuses settings: `flag 1 2 3 x=4` has four tokens after the word but three
    // positional ones. The second refuses a wrong count.
    if (pos.size() != tokens.size() - 1 || pos.size() != 3) throw WorldTextError(line, "flag wants X Y NUMBER");
    world_.flags.push_back({int32_value(pos[0]->value, line, "flag x"), int32_value(pos[1]->value, line, "flag y"),
                            int32_value(pos[2]->value, line, "flag number")});
  }

  // A reference to a point or sector: a name, "none" (-1), or an index.
  // Numbers must name an existing record (or be negative where `none_ok`)
  // unless the description says "unchecked".
  int16_t resolve(const Reference& r, const std::map<std::string, int16_t>& names, size_t count, bool none_ok,
                  const char* what) const {
    // Tested before names because "none" has the form of one. Under "unchecked" it passes even
    // where a record is required.
    if (r.text == "none") {
      if (!none_ok && !unchecked_) throw WorldTextError(r.line, std::string("a wall needs a ") + what + ", not none");
      return -1;
    }
    // A name must exist even under "unchecked", since there is no number to store for it.
    if (is_name(r.text)) {
      auto it = names.find(r.text);
      if (it == names.end()) throw WorldTextError(r.line, std::string("there is no ") + what + " named \"" + r.text + "\"");
      return it->second;
    }
    // The int16_t range holds under "unchecked" too, as the field can store nothing larger.
    const int16_t index = int16_value(r.text, r.line, std::string(what) + " number");
    // A negative number is kept as written: -5 stays -5 and does not become -1.
    if (unchecked_ || (index < 0 && none_ok)) return index;
    if (index < 0 || static_cast<size_t>(index) >= count)
      throw WorldTextError(r.line, std::string("there is no ") + what + " " + r.text + " (the world has " +
                                       std::to_string(count) + " " + what + "s)");
    return index;
  }

  void finish() {
    // Runs for a text without a world statement as well; the length follows from the final name.
    if (world_.world_unread.empty()) world_.world_unread.assign(world_unread_size(world_.name.size()), 0);
    // Points are kept by index, not by address, because the vector may have moved its storage as
    // it grew.
    for (const auto& [index, ref] : point_links_)
      world_.points[index].link = resolve(ref, point_names_, world_.points.size(), true, "point");
    for (const auto& link : sector_links_) {
      int16_t v = resolve(link.ref, sector_names_, world_.sectors.size(), true, "sector");
      (link.b ? world_.sectors[link.sector].link_b : world_.sectors[link.sector].link_a) = v;
    }
    std::vector<SectorOutline> outlines;
    for (const Outline& o : outlines_) {
      SectorOutline resolved{o.line, static_cast<int16_t>(o.sector), {}, o.wall};
      // Under "unchecked" an index past the last point gets through here; refusing it is left to
      // the OutlineWalls constructor.
      for (const auto& c : o.corners)
        resolved.corners.push_back(std::holds_alternative<int16_t>(c)
                                       ? std::get<int16_t>(c)
                                       : resolve(std::get<Reference>(c), point_names_, world_.points.size(), false, "point"));
      outlines.push_back(std::move(resolved));
    }
    // Built once, with all outlines and after all points exist, because it notes the corners up
    // front and keeps the edges made from one add_walls() call to the next. It refers to world_
    // and appends to the same walls as add_wall().
    OutlineWalls outline_walls(world_, std::move(outlines));
    // A wall statement between two outlines is numbered after the first outline's walls and before
    // the new walls of the second.
    for (const WallSlot& slot : wall_order_) {
      if (slot.explicit_wall) {
        const PendingWall& p = walls_[slot.index];
        WorldWall w = p.wall;
        w.point1 = resolve(p.point1, point_names_, world_.points.size(), false, "point");
        w.point2 = resolve(p.point2, point_names_, world_.points.size(), false, "point");
        w.front = resolve(p.front, sector_names_, world_.sectors.size(), false, "sector");
        // An unwritten back must skip resolve(), which would refuse the empty text as not a
        // number; the field then keeps its default.
        if (!p.back.text.empty()) w.back = resolve(p.back, sector_names_, world_.sectors.size(), true, "sector");
        add_wall(w, p.line);
      } else {
        outline_walls.add_walls(slot.index);
      }
    }
  }

  void add_wall(const WorldWall& w, int line) {
    // Checked here and not in wall(), because generated walls count as well and are made only now.
    check_room(world_.walls.size(), line, "walls");
    world_.walls.push_back(w);
  }

  struct WallSlot {
    // True: `index` is into walls_; false: into outlines_.
    bool explicit_wall;
    size_t index;
  };
  struct SectorLink {
    int sector;
    // Chooses the field to fill: link_b when true, link_a when false.
    bool b;
    Reference ref;
  };

  // Its walls stay empty while lines are read; finish() adds them.
  World world_;
  int world_line_ = 0;
  bool unchecked_ = false;
  std::map<std::string, int16_t> point_names_, sector_names_;
  std::vector<std::pair<size_t, Reference>> point_links_;
  std::vector<SectorLink> sector_links_;
  std::vector<PendingWall> walls_;
  std::vector<Outline> outlines_;
  std::vector<WallSlot> wall_order_;
};

}  // namespace

World parse_world_text(std::string_view text) { return Parser().parse(text); }

// Nothing is caught here, so a refused description yields the exception and no bytes.
std::vector<uint8_t> build_world_file(std::string_view description) {
  return world_file_bytes(parse_world_text(description));
}

}  // namespace mkres
