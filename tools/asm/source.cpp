// Reading the source: lines, includes, blocks, declarations and directives.
#include <fstream>
#include <sstream>

#include "assembler.h"

namespace ornasm {

std::string Diagnostic::text() const {
  std::string out = file + ":" + std::to_string(line);
  if (column > 0) out.append(":").append(std::to_string(column));
  return out.append(warning ? ": warning: " : ": error: ").append(message);
}

// Binary mode keeps the bytes as they are on disk, including the '\r' that read_source later
// drops. An empty file still counts as read: copying nothing marks ss as failed, not in, and
// contents becomes empty.
bool read_whole_file(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  contents = ss.str();
  return !in.bad();
}

void Assembler::error(const Loc& loc, const std::string& msg) {
  // Past the cap one last line says so; later stages still run, but add nothing.
  if (errors_.size() > kMostErrorsListed) return;
  // The list ends with at most 101 entries: 100 messages, then this notice. Once the notice is in,
  // the size is above the cap and the check at the top returns.
  if (errors_.size() == kMostErrorsListed) {
    errors_.push_back({loc.file, loc.line, "too many errors; the rest are not listed"});
    return;
  }
  errors_.push_back({loc.file, loc.line, msg});
  // Pushed together with the message, so entry i here belongs to errors_[i]. The closing notice
  // gets no order number.
  error_order_.push_back(loc.order);
}

// "@loop" in a process named son becomes "son@loop"; other names pass unchanged. For an '@' name
// the block must be a valid index, since it is used without a check.
std::string Assembler::scoped(const std::string& name, int block) const {
  // Labels starting with '@' belong to their block, so that every process can
  // have its own @loop.
  if (!name.empty() && name[0] == '@') return blocks_[block].name + (blocks_[block].is_main ? "main" : "") + name;
  return name;
}

// A negative block puts the name in the shared table, otherwise it goes into that block's private
// names. The place recorded is here_, so here_ must already be at the declaring line. A duplicate
// throws SourceError, which read_source turns into a message for the line.
void Assembler::define(const std::string& name, Symbol sym, int block) {
  sym.loc = here_;
  auto describe = [](const Symbol& s) {
    if (s.loc.file.empty()) return std::string(" (a name the runtime reserves)");
    return " (at " + s.loc.file + ":" + std::to_string(s.loc.line) + ")";
  };
  // This check runs for private names too: a private variable may not reuse a name that the
  // program has already given to a global, label, process or constant.
  if (auto it = symbols_.find(name); it != symbols_.end()) {
    if (!it->second.predefined) throw SourceError{"'" + name + "' is already defined" + describe(it->second)};
    // The program's own declaration wins over a named constant (a private
    // one only inside its process).
    if (block < 0) symbols_.erase(it);
  }
  if (block >= 0) {
    auto& locals = blocks_[block].locals;
    if (auto it = locals.find(name); it != locals.end())
      throw SourceError{"'" + name + "' is already defined" + describe(it->second)};
    locals.emplace(name, std::move(sym));
    return;
  }
  // The same clash seen from the other side: the private came first and the shared name follows.
  // With both checks the order of the two declarations makes no difference.
  for (const auto& b : blocks_)
    if (b.locals.count(name)) throw SourceError{"'" + name + "' is already a private variable of a process" + describe(b.locals.at(name))};
  symbols_.emplace(name, std::move(sym));
  // Keeps the shared names in the order of their declaration. Private names return earlier, and
  // the labels made by new_label go straight into symbols_, so neither is listed here.
  symbol_order_.push_back(name);
}

// Errors are caught line by line, so one bad line is reported and reading goes on with the next.
// Includes recurse into this method, and the open block carries over: an include inside a process
// adds its lines to that process.
void Assembler::read_source(const std::string& text, const std::string& file_name, int depth) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Loc loc{file_name, number, ++lines_read_};
    here_ = loc;
    // An include is handled here, where the file and depth are known.
    auto first = line.find_first_not_of(" \t");
    // The 8 is the length of ".include"; the character after it must be a blank or a quote, so
    // that a longer word is not taken for it. An .include behind a label does not match and ends
    // up in directive() as an unknown directive.
    if (first != std::string::npos && line.compare(first, 8, ".include") == 0 &&
        (line.size() == first + 8 || line[first + 8] == ' ' || line[first + 8] == '\t' || line[first + 8] == '"')) {
      try {
        // The file name belongs to the host: its bytes stay as written.
        TokenReader r(tokenize(std::string_view(line).substr(first + 8), nullptr, TextBytes::as_written));
        if (r.peek().kind != Tok::string) throw SourceError{".include needs a file name in quotes"};
        std::string name = r.next().text;
        r.expect_end();
        // The first file has depth 0, so a file at depth 16 may be read but may not include
        // another. This also ends a file that includes itself.
        if (depth >= 16) throw SourceError{".include nested too deeply"};
        std::string path = name;
        auto slash = file_name.rfind('/');
        // A relative name is taken from the folder of the including file: "lib/a.inc" in
        // "src/main.asm" is read from "src/lib/a.inc". Absolute names stay as they are.
        if (!name.empty() && name[0] != '/' && slash != std::string::npos) path = file_name.substr(0, slash + 1) + name;
        std::string contents;
        if (!reader_(path, contents)) throw SourceError{"cannot read included file \"" + path + "\""};
        // The nested call reports the errors of its own lines. It leaves here_ at the included
        // file's last line, which is harmless because the next turn sets it again.
        read_source(contents, path, depth + 1);
      } catch (const SourceError& e) {
        error(loc, e.message);
      }
      continue;
    }
    try {
      scan_line(line, loc);
    } catch (const SourceError& e) {
      error(loc, e.message);
    }
  }
}

// Sorts one line into labels, a directive, a structured statement or a plain instruction. No words
// are emitted here: statements are stored in the current block with their unread tokens, for a
// later stage to expand.
void Assembler::scan_line(const std::string& line, const Loc& loc) {
  std::vector<TextWarning> text_warnings;
  // Shared ownership, because a stored statement keeps this reader, positioned after its first
  // word, long after this method has returned.
  auto r = std::make_shared<TokenReader>(tokenize(line, is_slashed_builtin, TextBytes::code_page, &text_warnings));
  for (TextWarning& w : text_warnings) warnings_.push_back({loc.file, loc.line, std::move(w.message), w.column, true});
  // Do not use this reference after the call to directive(): open_block appends to blocks_, which
  // may move the elements.
  Block& blk = blocks_[current_block_];
  // Takes several labels in a row, as in "a: b: NAME". Each is defined in the shared table and
  // also stored as a statement, which marks its place among the instructions.
  while (r->peek().kind == Tok::ident && r->is_punct(":", 1)) {
    std::string name = r->next().text;
    r->next();
    Symbol s;
    s.kind = Symbol::label;
    define(scoped(name, current_block_), s, -1);
    blk.stmts.push_back({Stmt::label, scoped(name, current_block_), nullptr, loc});
  }
  if (r->at_end()) return;
  if (r->is_punct(".") && r->peek(1).kind == Tok::ident) {
    r->next();
    std::string name = r->next().text;
    directive(name, *r, loc);
    return;
  }
  if (r->peek().kind != Tok::ident) throw SourceError{"expected an instruction, a label or a directive"};
  std::string head = r->peek().text;
  static const char* const keywords[] = {"let", "if", "elif", "else", "end", "while", "loop", "break", "continue", "call"};
  bool keyword = false;
  for (const char* k : keywords) keyword = keyword || head == k;
  const OpInfo* op = find_op(head);
  // "if (a) != 0" starts with a keyword, not a call.
  bool call_form = !op && !keyword && r->is_punct("(", 1);
  // "return 5" and "frame 50" are structured forms of the plain instructions.
  bool value_form = (head == "return" || head == "frame") && r->peek(1).kind != Tok::end;
  // Looks through the whole line, since the target may be longer than one token, as in "a[i] +=
  // 2". Tokens ending in '=' count, "<<=" among them, except the four comparisons, which would
  // otherwise turn a comparison into an assignment.
  bool assignment = false;
  if (!op && !keyword) {
    for (int i = 1; r->peek(i).kind != Tok::end; ++i) {
      const Token& t = r->peek(i);
      if (t.kind == Tok::punct && (t.text == "=" || (t.text.size() >= 2 && t.text.back() == '=' &&
                                                     t.text != "==" && t.text != "!=" && t.text != "<=" && t.text != ">=")))
        assignment = true;
    }
  }
  if (keyword || call_form || value_form || assignment) {
    if (raw_) throw SourceError{"structured statements are not available in a .raw image"};
    r->next();
    if (assignment || call_form) {
      // Put the head back: the statement starts with an expression.
      auto whole = std::make_shared<TokenReader>(tokenize(line, is_slashed_builtin));
      while (whole->peek().kind == Tok::ident && whole->is_punct(":", 1)) whole->next(), whole->next();
      // The line was tokenized again to get its head back, this time without a warning list, so
      // its text warnings are added once. Labels already defined above are skipped. "x = 1" is
      // stored as "let" and "f(1)" as "call", the same heads that the written keywords give.
      blk.stmts.push_back({Stmt::structured, assignment ? "let" : "call", whole, loc});
      return;
    }
    blk.stmts.push_back({Stmt::structured, head, r, loc});
    return;
  }
  if (!op) throw SourceError{"unknown instruction '" + head + "'"};
  r->next();
  blk.stmts.push_back({Stmt::instruction, head, r, loc});
}

// NAME [ '[' SIZE? ']' ] [= v, v ...], or several names without values: a, b[4], c.
std::vector<VarDecl> Assembler::parse_vars(TokenReader& r, bool is_string, const Loc& loc) {
  std::vector<VarDecl> out;
  while (true) {
    VarDecl d;
    d.loc = loc;
    d.is_string = is_string;
    d.name = r.expect_ident("a variable name");
    if (r.accept("[")) {
      // has_size without a size stands for empty brackets, "b[]", where the start values must be
      // given unless it is a string.
      d.has_size = true;
      if (!r.is_punct("]")) d.size = r.expression();
      r.expect("]");
    }
    bool more = false;
    // The value list takes the commas that follow, so a variable with values is the last on its
    // line: "a, b[] = 1, 2" declares a, then b with two values.
    if (r.accept("=")) d.values = r.expression_list();
    else more = r.accept(",");
    if (!more) r.expect_end();
    if (is_string && d.values.size() > 1) throw SourceError{"a string variable takes one text"};
    if (is_string && !d.values.empty() && d.values[0]->kind != Expr::string)
      throw SourceError{"a string variable's start value must be a text in quotes"};
    if (!is_string && !d.has_size && d.values.size() > 1)
      throw SourceError{"'" + d.name + "' has several values: declare it as an array, " + d.name + "[]"};
    if (d.has_size && !d.size && d.values.empty() && !is_string)
      throw SourceError{"'" + d.name + "[]' needs a size or start values"};
    out.push_back(std::move(d));
    if (!more) return out;
  }
}

// The block is built apart and appended after its whole line has parsed, so a syntax error in the
// line adds no block. Block 0 stands for the code outside processes, which is why a nonzero
// current block means that a process is still open.
void Assembler::open_block(TokenReader& r, bool is_function, const Loc& loc) {
  if (raw_) throw SourceError{"processes are not available in a .raw image"};
  if (current_block_ != 0) throw SourceError{"a process cannot start inside another; missing .end?"};
  Block b;
  b.is_function = is_function;
  b.loc = loc;
  b.name = r.expect_ident("a process name");
  if (r.accept("(")) {
    if (!r.is_punct(")")) {
      do b.params.push_back({r.expression(), loc});
      while (r.accept(","));
    }
    r.expect(")");
  }
  if (r.peek().kind == Tok::ident && r.peek().text == "type") {
    r.next();
    // The '=' is optional: "type 5" and "type = 5" mean the same.
    r.accept("=");
    b.type_expr = r.expression();
  }
  r.expect_end();
  blocks_.push_back(std::move(b));
  Symbol s;
  s.kind = Symbol::process;
  // The index of the block just added: with block 0 already there, the first process gets 1.
  // gen_call uses it to find the parameters.
  s.block = static_cast<int>(blocks_.size()) - 1;
  define(blocks_.back().name, s, -1);
  current_block_ = s.block;
}

// `.flags`: names or numbers, separated by commas or '|'.
void Assembler::flags_directive(TokenReader& r, const Loc& loc) {
  // Builds one expression that joins the terms with '|', starting from 0, and leaves its
  // evaluation for later. "trace, demo" gives 0 | 0x80 | 0x400, which is 0x480. A second .flags
  // replaces the first.
  ExprPtr all = make_number(0);
  do {
    ExprPtr f;
    if (r.peek().kind == Tok::ident && (r.peek().text == "trace" || r.peek().text == "ignore_errors" || r.peek().text == "demo")) {
      std::string n = r.next().text;
      f = make_number(n == "trace" ? 0x80 : n == "ignore_errors" ? 0x200 : 0x400);
    } else {
      f = r.expression();
    }
    all = make_operation(Expr::binary, std::string("|"), {all, f});
  } while (r.accept(",") || r.accept("|"));
  r.expect_end();
  flags_expr_ = all, flags_loc_ = loc;
}

// `.header N = value`: a header word forced after everything is computed.
void Assembler::header_directive(TokenReader& r, const Loc& loc) {
  if (r.peek().kind != Tok::number) throw SourceError{".header needs a word number 0 to 9"};
  int64_t n = r.next().value;
  if (n < 0 || n > 9) throw SourceError{"header word " + std::to_string(n) + " out of range 0 to 9"};
  r.expect("=");
  ExprPtr e = r.expression();
  r.expect_end();
  // Stored by word number, so a later .header for the same word replaces the earlier one.
  header_overrides_[static_cast<int>(n)] = {e, loc};
}

// `.global`, `.string`, `.local` and `.private`: variables and their start values.
void Assembler::variables_directive(const std::string& name, TokenReader& r, const Loc& loc) {
  if (name == "global" || name == "string") {
    if (current_block_ != 0) throw SourceError{"globals are declared outside processes"};
    if (raw_) throw SourceError{"globals are not available in a .raw image; use .org and .word"};
    // The whole line is parsed before the first name is defined, so a syntax error declares
    // nothing. A duplicate name stops at that name, and those before it stay declared.
    for (auto& d : parse_vars(r, name == "string", loc)) {
      Symbol s;
      s.kind = Symbol::global;
      s.is_string = d.is_string;
      // Defined before it is stored: a duplicate throws here and never reaches globals_.
      define(d.name, s, -1);
      globals_.push_back(std::move(d));
    }
  } else if (name == "local") {
    if (current_block_ != 0) throw SourceError{"public locals are declared outside processes (.private declares a process's own)"};
    if (raw_) throw SourceError{"locals are not available in a .raw image"};
    for (auto& d : parse_vars(r, false, loc)) {
      Symbol s;
      s.kind = Symbol::local;
      define(d.name, s, -1);
      public_locals_.push_back(std::move(d));
    }
  } else {
    if (raw_) throw SourceError{"privates are not available in a .raw image"};
    for (auto& d : parse_vars(r, false, loc)) {
      Symbol s;
      s.kind = Symbol::local;
      // Outside a process the current block is 0, so the variable becomes private to the main
      // code.
      define(d.name, s, current_block_);
      blocks_[current_block_].privates.push_back(std::move(d));
    }
  }
}

// `.set ADDRESS = values`: start values of reserved or program globals.
void Assembler::set_directive(TokenReader& r, const Loc& loc) {
  SetDirective s;
  s.address = r.expression();
  r.expect("=");
  s.values = r.expression_list();
  r.expect_end();
  if (s.values.empty()) throw SourceError{".set needs at least one value"};
  s.loc = loc;
  // Each .set is kept, in source order, with its address and values still unevaluated.
  sets_.push_back(std::move(s));
}

void Assembler::directive(const std::string& name, TokenReader& r, const Loc& loc) {
  auto one_expression = [&]() {
    ExprPtr e = r.expression();
    r.expect_end();
    return e;
  };
  auto add_data = [&]() {
    // Moves the tokens out of the caller's reader, which must not be read afterwards; scan_line
    // returns right after this call.
    auto rest = std::make_shared<TokenReader>(std::move(r));
    blocks_[current_block_].stmts.push_back({Stmt::data, name, rest, loc});
  };
  if (name == "raw") {
    r.expect_end();
    // The flag is tested as each line is read, so it affects the lines after it: an .org placed
    // before .raw is refused.
    raw_ = true;
  } else if (name == "flags") {
    flags_directive(r, loc);
  } else if (name == "max_processes") {
    // The expression is kept with its place, not evaluated, so that a later stage can work it out
    // and report a fault at this line.
    max_processes_expr_ = one_expression(), max_processes_loc_ = loc;
  } else if (name == "main_type") {
    main_type_expr_ = one_expression(), main_type_loc_ = loc;
  } else if (name == "stub_selector") {
    stub_selector_expr_ = one_expression(), stub_selector_loc_ = loc;
  } else if (name == "header") {
    header_directive(r, loc);
  } else if (name == "const") {
    std::string n = r.expect_ident("a constant name");
    r.expect("=");
    Symbol s;
    s.kind = Symbol::constant;
    s.expr = one_expression();
    define(n, s, -1);
  } else if (name == "global" || name == "string" || name == "local" || name == "private") {
    variables_directive(name, r, loc);
  } else if (name == "set") {
    set_directive(r, loc);
  } else if (name == "process" || name == "function") {
    open_block(r, name == "function", loc);
  } else if (name == "end") {
    r.expect_end();
    if (current_block_ == 0) throw SourceError{".end without .process or .function"};
    // Statements that follow go to block 0 again, so the main code may be split around the
    // processes.
    current_block_ = 0;
  } else if (name == "word" || name == "zero" || name == "stringz") {
    add_data();
  } else if (name == "org") {
    if (!raw_) throw SourceError{".org is only available in a .raw image"};
    add_data();
  } else {
    throw SourceError{"unknown directive '." + name + "'"};
  }
}

}  // namespace ornasm
