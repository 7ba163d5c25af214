// Where everything goes: the program's globals from word 1597, the local
// template after them, then the main program, the processes and the pooled
// texts; and the header words that describe it.
#include <algorithm>
#include <set>

#include "assembler.h"
#include "runtime/layout.h"

namespace ornasm {

namespace slot = ornqx::slot;

AssemblyResult Assembler::run(const std::string& source, const std::string& file_name) {
  Block main_block;
  main_block.is_main = true;
  main_block.loc = {file_name, 1};
  blocks_.push_back(std::move(main_block));
  define_predefined_names();
  read_source(source, file_name, 0);
  if (current_block_ != 0)
    error(blocks_[current_block_].loc, "process '" + blocks_[current_block_].name + "' has no .end");
  assemble_read_source();
  AssemblyResult result;
  result.errors = errors_in_source_order();
  result.warnings = warnings_;
  if (result.ok()) export_image(result);
  return result;
}

// The names every program has: the local slots, the reserved globals and
// the named constants.
void Assembler::define_predefined_names() {
  for (int k = 0; k < slot::reserved_count; ++k) {
    std::string_view n = local_slot_name(k);
    if (n.empty()) continue;
    Symbol s;
    s.kind = Symbol::local;
    s.value = k;
    s.resolved = true;
    symbols_.emplace(std::string(n), s);
  }
  for (const auto& r : reserved_globals()) {
    Symbol s;
    s.kind = Symbol::reserved;
    s.value = r.address;
    s.resolved = true;
    s.words = r.count;
    s.reserved_info = &r;
    symbols_.emplace(std::string(r.name), s);
  }
  for (const NamedConstant& c : named_constants()) {
    Symbol s;
    s.kind = Symbol::constant;
    s.expr = make_number(c.value);
    s.predefined = true;
    symbols_.emplace(std::string(c.name), s);
  }
}

// Lays out and emits what was read. The later stages run on what could be
// read even after faults in the source, so that one run lists every error
// it can find (an error may then bring others that follow from it, as with
// any compiler).
void Assembler::assemble_read_source() {
  try {
    layout();
  } catch (const SourceError& e) {
    error(here_, e.message);
    return;
  }
  for (size_t b = 0; b < blocks_.size(); ++b) emit_block(static_cast<int>(b));
  finish();
}

// The stages find errors in their own order; they are listed as they stand
// in the source (the note that the list was cut stays last).
std::vector<Diagnostic> Assembler::errors_in_source_order() const {
  std::vector<size_t> by_line(error_order_.size());
  for (size_t k = 0; k < by_line.size(); ++k) by_line[k] = k;
  std::stable_sort(by_line.begin(), by_line.end(), [&](size_t a, size_t b) { return error_order_[a] < error_order_[b]; });
  std::vector<Diagnostic> errors;
  for (size_t k : by_line) errors.push_back(errors_[k]);
  if (errors_.size() > error_order_.size()) errors.push_back(errors_.back());
  return errors;
}

// The image words with their header, and the program's names for the
// symbols file.
void Assembler::export_image(AssemblyResult& result) const {
  result.image.mem.assign(mem_.begin(), mem_.begin() + static_cast<std::ptrdiff_t>(extent_));
  for (int i = 0; i < 9; ++i) result.image.mem[i] = header_[i];
  result.image.header = header_;
  result.image.stub_selector = stub_selector_;
  for (const auto& [name, s] : symbols_) {
    if (s.loc.file.empty() || name[0] == '$') continue;  // reserved names, the assembler's own labels
    if (s.kind == Symbol::label || s.kind == Symbol::process || s.kind == Symbol::global)
      result.image.symbols[name] = static_cast<int32_t>(s.value);
    if (s.kind == Symbol::process)
      result.image.symbols[name + ".type"] = blocks_[s.block].type_code;
  }
  for (const auto& b : blocks_)
    for (const auto& [name, s] : b.locals)
      result.image.symbols[(b.is_main ? std::string("main") : b.name) + "." + name] = static_cast<int32_t>(s.value);
  result.symbols = symbols_text();
}

int64_t Assembler::constant_now(const ExprPtr& e, int block, const char* what) {
  auto v = eval(*e, block);
  if (!v) throw SourceError{std::string(what) + " must be a constant known at this point (no labels or texts)"};
  return *v;
}

void Assembler::layout() {
  if (raw_) {
    for (const auto& b : blocks_)
      if (!b.is_main || !b.privates.empty()) {
        here_ = b.loc;
        throw SourceError{"processes and privates are not available in a .raw image"};
      }
    if (!globals_.empty() || !public_locals_.empty()) {
      here_ = !globals_.empty() ? globals_[0].loc : public_locals_[0].loc;
      throw SourceError{"globals and locals are not available in a .raw image"};
    }
    cursor_ = ornqx::global::first_program_global;
    code_start_ = static_cast<int64_t>(cursor_);
    return;
  }
  place_locals();
  place_globals();
  template_address_ = globals_end_;
  code_start_ = template_address_ + public_len_;
  assign_types();
  cursor_ = static_cast<size_t>(code_start_);
}

// Words a variable occupies, and for arrays the element count.
int Assembler::var_words(const VarDecl& d, int block, int& elements) {
  if (d.is_string) {
    int64_t capacity = 255;  // the usual length of a text variable when none is given
    if (d.size) capacity = constant_now(d.size, block, "a string capacity");
    else if (!d.values.empty()) capacity = std::max<int64_t>(capacity, static_cast<int64_t>(d.values[0]->text.size()));
    if (capacity < 1 || capacity > (1 << 20)) throw SourceError{"string capacity " + std::to_string(capacity) + " out of range 1 to 1048576"};
    if (!d.values.empty() && static_cast<int64_t>(d.values[0]->text.size()) > capacity)
      throw SourceError{"text of " + std::to_string(d.values[0]->text.size()) + " characters does not fit '" + d.name + "' (capacity " + std::to_string(capacity) + ")"};
    elements = static_cast<int>(capacity);
    return static_cast<int>((capacity + 1 + 3) / 4) + 1;
  }
  int64_t n = 1;
  if (d.has_size) n = d.size ? constant_now(d.size, block, "an array size") : static_cast<int64_t>(d.values.size());
  if (n < 1 || n > 1 << 22) throw SourceError{"array size " + std::to_string(n) + " out of range"};
  if (static_cast<int64_t>(d.values.size()) > n)
    throw SourceError{"'" + d.name + "' has " + std::to_string(d.values.size()) + " values for " + std::to_string(n) + " words"};
  elements = static_cast<int>(n);
  return static_cast<int>(n);
}

void Assembler::place_locals() {
  int next = slot::reserved_count;
  for (const auto& d : public_locals_) {
    here_ = d.loc;
    int elements = 0;
    int w = var_words(d, -1, elements);
    Symbol& s = symbols_.at(d.name);
    s.value = next;
    s.resolved = true;
    s.words = elements;
    next += w;
  }
  public_len_ = next;
  private_len_ = 0;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    Block& blk = blocks_[b];
    // Parameters named by nothing else become the process's first private words.
    for (const auto& p : blk.params) {
      here_ = p.loc;
      if (p.target->kind != Expr::name) continue;
      const std::string& n = p.target->text;
      if (blk.locals.count(n))
        throw SourceError{"parameter '" + n + "' is declared with .private; leave it undeclared to make it a private parameter"};
      if (symbols_.count(n)) continue;
      Symbol s;
      s.kind = Symbol::local;
      s.value = public_len_ + blk.param_privates++;
      s.resolved = true;
      s.loc = p.loc;
      blk.locals.emplace(n, s);
    }
    int offset = blk.param_privates;
    for (const auto& d : blk.privates) {
      here_ = d.loc;
      int elements = 0;
      int w = var_words(d, static_cast<int>(b), elements);
      Symbol& s = blk.locals.at(d.name);
      s.value = public_len_ + offset;
      s.resolved = true;
      s.words = elements;
      offset += w;
    }
    blk.private_words = offset;
    private_len_ = std::max(private_len_, offset);
  }
}

void Assembler::place_globals() {
  int64_t at = ornqx::global::first_program_global;
  for (const auto& d : globals_) {
    here_ = d.loc;
    int elements = 0;
    int w = var_words(d, -1, elements);
    Symbol& s = symbols_.at(d.name);
    s.value = d.is_string ? at + 1 : at;
    s.resolved = true;
    s.words = d.is_string ? 1 : elements;
    at += w;
  }
  globals_end_ = at;
}

void Assembler::assign_types() {
  std::set<int64_t> used;
  std::map<int64_t, std::string> owner;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    Block& blk = blocks_[b];
    ExprPtr e = blk.is_main ? main_type_expr_ : blk.type_expr;
    if (!e) continue;
    here_ = blk.is_main ? main_type_loc_ : blk.loc;
    int64_t t = constant_now(e, -1, "a type code");
    if (t < INT32_MIN || t > INT32_MAX) throw SourceError{"type code " + std::to_string(t) + " out of range"};
    std::string who = blk.is_main ? "the main program" : "'" + blk.name + "'";
    if (owner.count(t)) throw SourceError{"type code " + std::to_string(t) + " is already used by " + owner[t]};
    owner[t] = who;
    used.insert(t);
    blk.type_code = static_cast<int32_t>(t);
  }
  // Automatic codes count up from 1 in declaration order, main program first.
  int64_t next = 1;
  for (auto& blk : blocks_) {
    if (blk.is_main ? static_cast<bool>(main_type_expr_) : static_cast<bool>(blk.type_expr)) continue;
    while (used.count(next)) ++next;
    blk.type_code = static_cast<int32_t>(next);
    used.insert(next);
  }
}

void Assembler::write_var(const VarDecl& d, int64_t at, int block) {
  here_ = d.loc;
  for (size_t i = 0; i < d.values.size(); ++i) {
    size_t saved = cursor_;
    cursor_ = static_cast<size_t>(at + static_cast<int64_t>(i));
    emit_value(d.values[i], block);
    cursor_ = saved;
  }
}

// Everything that needs the whole program laid out: the data, the start
// values, the forward references and the header.
void Assembler::finish() {
  size_t code_end = cursor_;
  if (!raw_) {
    write_globals();
    write_template();
  }
  write_start_values();
  cursor_ = std::max(code_end, extent_);
  place_strings();
  apply_fixups();
  if (!errors_.empty()) return;
  const int64_t image_len = std::max<int64_t>(static_cast<int64_t>(extent_), 9);
  mem_.resize(static_cast<size_t>(image_len));
  extent_ = static_cast<size_t>(image_len);
  write_header(image_len);
}

// The program globals and string variables with their start values.
void Assembler::write_globals() {
  for (const auto& d : globals_) {
    here_ = d.loc;
    try {
      const Symbol& s = symbols_.at(d.name);
      if (d.is_string) {
        write_string_variable(d, s);
      } else {
        set_word(static_cast<size_t>(s.value), 0);
        write_var(d, s.value, -1);
      }
    } catch (const SourceError& e) {
      error(d.loc, e.message);
    }
  }
}

// A string variable: its header word (0xDAD00000 with its capacity less
// one) before the text, and the text packed four bytes a word.
void Assembler::write_string_variable(const VarDecl& d, const Symbol& s) {
  int elements = 0;
  var_words(d, -1, elements);
  set_word(static_cast<size_t>(s.value - 1), static_cast<int64_t>(0xDAD00000u | static_cast<uint32_t>(elements - 1)));
  const std::string text = d.values.empty() ? std::string() : d.values[0]->text;
  size_t words = (static_cast<size_t>(elements) + 1 + 3) / 4;
  for (size_t w = 0; w < words; ++w) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      size_t i = w * 4 + k;
      if (i < text.size()) v |= static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << (8 * k);
    }
    set_word(static_cast<size_t>(s.value) + w, v);
  }
}

// The local template every process starts from, with the public locals'
// start values.
void Assembler::write_template() {
  const int64_t t = template_address_;
  for (int k = 0; k < public_len_; ++k) set_word(static_cast<size_t>(t + k), 0);
  set_word(t + slot::status, ornqx::status::alive);
  set_word(t + slot::size, 100);
  set_word(t + slot::height, 1);
  set_word(t + slot::m8_object, -1);
  set_word(t + slot::box_x1, -1);
  set_word(t + slot::m8_wall, -1);
  set_word(t + slot::m8_sector, -1);
  set_word(t + slot::m8_next_sector, -1);
  set_word(t + slot::m8_step, 32);
  for (const auto& d : public_locals_) {
    try {
      write_var(d, t + symbols_.at(d.name).value, -1);
    } catch (const SourceError& e) {
      error(d.loc, e.message);
    }
  }
}

// `.set`: start values of reserved and program globals.
void Assembler::write_start_values() {
  for (const auto& s : sets_) {
    here_ = s.loc;
    try {
      int64_t a = constant_now(s.address, -1, "the address of .set");
      int64_t n = static_cast<int64_t>(s.values.size());
      int64_t limit = raw_ ? max_image_words : globals_end_;
      if (a < 9 || a + n > limit)
        throw SourceError{".set writes words " + std::to_string(a) + " to " + std::to_string(a + n - 1) +
                          ", outside the globals (9 to " + std::to_string(limit - 1) + ")"};
      for (int64_t i = 0; i < n; ++i) {
        size_t saved = cursor_;
        cursor_ = static_cast<size_t>(a + i);
        emit_value(s.values[i], -1);
        cursor_ = saved;
      }
    } catch (const SourceError& e) {
      error(s.loc, e.message);
    }
  }
}

// The words that waited for a value placed later (labels ahead, texts).
void Assembler::apply_fixups() {
  for (const auto& f : fixups_) {
    here_ = f.loc;
    try {
      auto v = eval(*f.expr, f.block);
      if (!v) throw SourceError{"'" + to_text(*f.expr) + "' has no value"};
      size_t saved = cursor_;
      cursor_ = f.position;
      emit_word(*v);
      cursor_ = saved;
    } catch (const SourceError& e) {
      error(f.loc, e.message);
    }
  }
}

// The header words: flags, entry, template, sizes, the image length, and
// the words forced with `.header`. False after an error in them.
bool Assembler::write_header(int64_t image_len) {
  header_.fill(0);
  try {
    if (flags_expr_) here_ = flags_loc_, header_[0] = static_cast<int32_t>(constant_now(flags_expr_, -1, "the flags"));
    if (max_processes_expr_) {
      here_ = max_processes_loc_;
      int64_t m = constant_now(max_processes_expr_, -1, "max_processes");
      if (m < 0 || m > 1000000) throw SourceError{"max_processes " + std::to_string(m) + " out of range 0 to 1000000"};
      header_[3] = static_cast<int32_t>(m);
    }
    if (stub_selector_expr_) {
      here_ = stub_selector_loc_;
      int64_t v = constant_now(stub_selector_expr_, -1, "the stub selector");
      if (v < 0 || v > 255) throw SourceError{"stub selector " + std::to_string(v) + " out of range 0 to 255"};
      stub_selector_ = static_cast<uint8_t>(v);
    }
  } catch (const SourceError& e) {
    error(here_, e.message);
    return false;
  }
  if (!raw_) {
    header_[1] = blocks_[0].entry;
    header_[2] = static_cast<int32_t>(template_address_);
    header_[5] = private_len_;
    header_[6] = public_len_;
  }
  header_[8] = static_cast<int32_t>(image_len);
  header_[9] = static_cast<int32_t>((image_len - 9) * 4);
  for (const auto& [word, ov] : header_overrides_) {
    here_ = ov.second;
    try {
      int64_t v = constant_now(ov.first, -1, "a header word");
      if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) throw SourceError{"value " + std::to_string(v) + " out of range of a 32-bit word"};
      header_[word] = static_cast<int32_t>(static_cast<uint32_t>(v));
    } catch (const SourceError& e) {
      error(ov.second, e.message);
    }
  }
  return true;
}

}  // namespace ornasm
