// The symbols file: what ornasm writes reads back into the names and lines
// the debugger shows, damaged files are refused whole with the line at
// fault, and the overlay never draws into the picture it covers.
#include <gtest/gtest.h>

#include <algorithm>

#include "debug/overlay.h"
#include "debug/symbols.h"
#include "runtime/layout.h"
#include "ornasm.h"

namespace {

using ornqx::SymbolTable;

constexpr const char* kProgram = R"(.global score = 10
.global table[4] = 1, 2, 3, 4
.string title = "hi"
.local energy[2]
    ship(7)
bump:
    let score = score + 5
    frame
    jump bump
.process ship(x)
.private speed = 3
@move:
    let x = x + speed
    frame
    jump @move
.end
)";

// Assembles the source under the name game.s and parses the symbols text that results. The checks
// are EXPECT because ASSERT can only be used in functions returning void, so after a failure the
// caller still gets a table, perhaps an empty one.
SymbolTable read_back(const std::string& source) {
  const ornasm::AssemblyResult r = ornasm::assemble(source, "game.s");
  EXPECT_TRUE(r.ok());
  SymbolTable t;
  std::string error;
  EXPECT_TRUE(ornqx::parse_symbols(r.symbols, t, error)) << error << "\n" << r.symbols;
  return t;
}

// The names and addresses in the image serve as the expected values for the table parsed from the
// text. The source is assembled twice, once here and once in read_back, so the comparison needs
// both runs to place everything alike.
TEST(DebugSymbols, WhatOrnasmWritesReadsBackAsTheProgramsNames) {
  const ornasm::AssemblyResult r = ornasm::assemble(kProgram, "game.s");
  ASSERT_TRUE(r.ok());
  const SymbolTable t = read_back(kProgram);
  const auto& sym = r.image.symbols;
  struct Case {
    const char* name;
    SymbolTable::Kind kind;
    int32_t address;
  };
  // A label inside a process is listed under the joined name, process then label: @move in ship
  // becomes ship@move.
  for (const Case& c : {Case{"bump", SymbolTable::Kind::label, sym.at("bump")},
                        Case{"ship", SymbolTable::Kind::process, sym.at("ship")},
                        Case{"ship@move", SymbolTable::Kind::label, sym.at("ship@move")},
                        Case{"score", SymbolTable::Kind::global, sym.at("score")},
                        Case{"table", SymbolTable::Kind::global, sym.at("table")},
                        Case{"title", SymbolTable::Kind::string, sym.at("title")}}) {
    // The assertion has to come before the lines that dereference the pointer, as find gives null
    // for an unknown name.
    const SymbolTable::Named* n = t.find(c.name);
    ASSERT_NE(n, nullptr) << c.name;
    EXPECT_EQ(n->kind, c.kind) << c.name;
    EXPECT_EQ(n->address, c.address) << c.name;
  }
  EXPECT_EQ(t.find("ship")->type, sym.at("ship.type"));
  EXPECT_EQ(t.find("table")->words, 4);
  // The source declares nothing called main, yet the table must hold an entry for the main
  // program.
  ASSERT_NE(t.find("main"), nullptr);
  EXPECT_EQ(t.find("main")->address, r.image.header[1]);  // the main program starts at start_ip

  // Slots: the public local and the process's private variable and parameter.
  auto slot_of = [&](const std::string& block, const std::string& name) {
    // Slots are matched by block and name together, with an empty block name standing for the main
    // program. A missing slot gives -1, so the check fails with a readable value and end() is not
    // dereferenced.
    auto it = std::find_if(t.slots.begin(), t.slots.end(), [&](const auto& s) { return s.block == block && s.name == name; });
    return it == t.slots.end() ? -1 : it->slot;
  };
  EXPECT_EQ(slot_of("", "energy"), ornqx::slot::reserved_count);  // the first slot after those every block has
  EXPECT_EQ(slot_of("ship", "speed"), sym.at("ship.speed"));

  // Addresses inside code and data find their names and lines.
  EXPECT_EQ(t.code_before(sym.at("bump") + 2)->name, "bump");
  // The table has four words at offsets 0 to 3, so this asks for its last word and must still get
  // the start's name.
  EXPECT_EQ(t.data_holding(sym.at("table") + 3)->name, "table");
  EXPECT_EQ(t.data_holding(sym.at("title") + 1)->name, "title");  // a string's text spans words
  // A label takes up no code of its own: the address of bump is that of the statement after it,
  // which is why the line found is 7 and not the label's 6.
  const SymbolTable::Line* l = t.line_of(sym.at("bump"));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(t.sources[l->source], "game.s");
  EXPECT_EQ(l->line, 7);  // the let after the label
  EXPECT_EQ(t.line_of(sym.at("ship@move"))->line, 13);
}

TEST(DebugSymbols, TheFileIsTheSameFromRunToRun) {
  // Whole texts are compared, so the order of the records has to be stable as well as their
  // content.
  EXPECT_EQ(ornasm::assemble(kProgram, "game.s").symbols, ornasm::assemble(kProgram, "game.s").symbols);
}

TEST(DebugSymbols, TheFileLiesBesideTheImage) {
  // An extension is replaced, otherwise .sym is added. A dot in a directory name, or one that
  // starts the file name, does not count as an extension, as the next two cases show.
  EXPECT_EQ(ornasm::symbols_path("game.img"), "game.sym");
  EXPECT_EQ(ornasm::symbols_path("dir.v2/game"), "dir.v2/game.sym");
  EXPECT_EQ(ornasm::symbols_path("a/.hidden"), "a/.hidden.sym");
}

TEST(DebugSymbols, DamagedFilesAreRefusedWholeWithTheLineAtFault) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "the file is empty"},
      {"ornqx-symbols 2\nlabel a 1\n", "not a symbols file of this version"},
      {"label a 1\n", "not a symbols file of this version"},
      {"ornqx-symbols 1\nlabel a\n", "line 2: bad numbers for a label"},
      {"ornqx-symbols 1\nlabel a 12x\n", "line 2: bad numbers for a label"},
      {"ornqx-symbols 1\nlabel a 99999999999\n", "line 2: bad numbers for a label"},
      {"ornqx-symbols 1\nlabel a 1 2\n", "line 2: bad numbers for a label"},
      {"ornqx-symbols 1\n\nglobal g -4 1\n", "line 3: a negative address or size"},
      {"ornqx-symbols 1\nprocess \x01 5 2\n", "line 2: a bad name"},
      {"ornqx-symbols 1\nprivate ship\n", "line 2: a bad name"},
      {"ornqx-symbols 1\nsource 1 a.s\n", "line 2: sources out of order"},
      {"ornqx-symbols 1\nsource 0 a.s\nline 5 1 3\n", "a line names source 1, which is not listed"},
      {"ornqx-symbols 1\nthing 1 2\n", "line 2: an unknown record 'thing'"},
  };
  for (const Case& c : cases) {
    SymbolTable t;
    // The table starts with old content, so a refused file must also clear what was there before.
    // The case with a valid source 0 checks the same for records read ahead of the fault.
    t.sources.push_back("left over");
    std::string error;
    EXPECT_FALSE(ornqx::parse_symbols(c.text, t, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    EXPECT_TRUE(t.empty() && t.sources.empty()) << c.text;
  }
}

TEST(DebugSymbols, SourcePathsMayHoldSpacesAndLinesComeOutInOrder) {
  SymbolTable t;
  std::string error;
  // The input mixes both kinds of line ending and lists address 30 before 10. The path runs to the
  // end of its line, spaces included, but must not keep the carriage return.
  ASSERT_TRUE(ornqx::parse_symbols("ornqx-symbols 1\r\nsource 0 my game/main file.s\r\nline 30 0 9\nline 10 0 2\n", t, error))
      << error;
  ASSERT_EQ(t.sources.size(), 1u);
  EXPECT_EQ(t.sources[0], "my game/main file.s");
  // A line record holds from its address up to the next one: 9 lies before the first record and
  // has no line, 29 still belongs to the record at 10, and 30 starts the next.
  EXPECT_EQ(t.line_of(9), nullptr);
  EXPECT_EQ(t.line_of(29)->line, 2);
  EXPECT_EQ(t.line_of(30)->line, 9);
}

TEST(DebugOverlay, DrawsOverACopyAndLeavesThePictureAsItWas) {
  ornqx::Picture picture;
  picture.w = 320;
  picture.h = 200;
  // The picture is filled with colour 7 alone, so any pixel of colour 9 in the result was put
  // there by the overlay.
  picture.pixels.assign(320 * 200, 7);
  picture.palette6[3 * 7] = 20;                                                  // the game's colour
  picture.palette6[3 * 9] = picture.palette6[3 * 9 + 1] = picture.palette6[3 * 9 + 2] = 63;  // the brightest
  const std::vector<uint8_t> before = picture.pixels;
  ornqx::Overlay overlay;
  overlay.add_output("stopped: breakpoint 1 at bump\n");
  std::vector<uint8_t> shown;
  overlay.draw(picture, shown);
  EXPECT_EQ(picture.pixels, before);
  // The sizes must agree before the comparison below, which would otherwise read past the end of
  // the shorter buffer.
  ASSERT_EQ(shown.size(), before.size());
  EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + 320 * 80, before.begin()));  // the top stays the game's
  EXPECT_GT(std::count(shown.begin(), shown.end(), 9), 100);                       // text in the brightest colour
}

// The console's output is UTF-8 and the font's glyphs are the code page's:
// an accented letter or a box-drawing sign shows as its glyph, as the
// game's own texts do.
TEST(DebugOverlay, Utf8OutputShowsTheCodePagesGlyphs) {
  ornqx::Picture picture;
  picture.w = 320;
  picture.h = 200;
  picture.pixels.assign(320 * 200, 0);
  picture.palette6[3 * 9] = 63;
  // Every call uses a new overlay, so no output from an earlier text can appear in the picture
  // being compared.
  const auto shown = [&](const char* text) {
    ornqx::Overlay overlay;
    overlay.add_output(text);
    std::vector<uint8_t> out;
    overlay.draw(picture, out);
    return out;
  };
  // None of these three bytes forms valid UTF-8 where it stands: 0x82 and 0xBF are continuation
  // bytes without a lead, and 0xC4 is a lead followed by a quote. They must therefore be drawn as
  // code page bytes.
  const auto glyphs = shown("push_const 1667    ; \"caf\x82 \xBF \xC4\"\n");  // the code page's bytes
  EXPECT_EQ(shown("push_const 1667    ; \"café ┐ ─\"\n"), glyphs);
  // Plain look-alikes must give a different picture, which shows that the accented and box-drawing
  // signs are not swapped for ASCII.
  EXPECT_NE(shown("push_const 1667    ; \"cafe + -\"\n"), glyphs);
}

TEST(DebugOverlay, TypedLinesAreSubmittedOnEnter) {
  ornqx::Overlay overlay;
  std::string line;
  // Typing only gathers text; edit returns false until Enter is pressed.
  for (char c : std::string("ps")) {
    ornqx::InputEvent ev;
    ev.kind = ornqx::EventKind::text;
    ev.text = static_cast<uint8_t>(c);
    EXPECT_FALSE(overlay.edit(ev, line));
  }
  ornqx::InputEvent back;
  back.kind = ornqx::EventKind::key_down;
  back.key = ornqx::Key::backspace;
  // Removes the s, leaving the p that Enter hands over in line.
  overlay.edit(back, line);
  ornqx::InputEvent enter;
  enter.kind = ornqx::EventKind::key_down;
  enter.key = ornqx::Key::enter;
  EXPECT_TRUE(overlay.edit(enter, line));
  EXPECT_EQ(line, "p");
}

}  // namespace
