// Evaluation of operands and emission of plain instructions, start code and data.
#include "assembler.h"
#include "runtime/layout.h"

namespace ornasm {

// Looks in the block's locals first and then among the global symbols; a block of -1 skips the
// locals. Returns null when the name is unknown, and leaves the error message to the caller.
const Symbol* Assembler::lookup(const std::string& name, int block) const {
  if (block >= 0) {
    const auto& locals = blocks_[block].locals;
    if (auto it = locals.find(name); it != locals.end()) return &it->second;
    // A name starting with @ belongs to one block. If its scoped form is missing the search stops
    // here, so it cannot fall through to a symbol stored under the bare name.
    if (!name.empty() && name[0] == '@') {
      if (auto it = symbols_.find(scoped(name, block)); it != symbols_.end()) return &it->second;
      return nullptr;
    }
  }
  if (auto it = symbols_.find(name); it != symbols_.end()) return &it->second;
  return nullptr;
}

// The cast is sound because this method is not const and the tables that lookup searches are
// members of this object.
Symbol* Assembler::lookup_mut(const std::string& name, int block) {
  return const_cast<Symbol*>(lookup(name, block));
}

// Gives the distance in words from the start of an array to one element. The index must have a
// value already, since the bounds check cannot be put off. With count 10 and stride 25, index 3
// gives 75 and index 10 is refused.
int64_t Assembler::element_offset(const Expr& index, int count, int stride, int block, const std::string& name) {
  auto v = eval(index, block);
  if (!v) throw SourceError{"the index of '" + name + "' must be a constant here"};
  if (*v < 0 || *v >= count)
    throw SourceError{"index " + std::to_string(*v) + " out of range 0 to " + std::to_string(count - 1) + " for '" + name + "'"};
  return *v * stride;
}

// Keeps the low 32 bits and reads them as a signed word: 0x80000000 becomes -2147483648.
static int64_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// A binary operator of constant arithmetic, as the runtime computes it.
static int64_t apply_operator(const std::string& op, int64_t x, int64_t y) {
  if (op == "+") return x + y;
  if (op == "-") return x - y;
  if (op == "*") return wrap32(x * y);
  // Division truncates towards zero and the remainder takes the sign of the dividend: -7 / 2 is -3
  // and -7 % 2 is -1.
  if (op == "/" || op == "%") {
    if (y == 0) throw SourceError{"division by zero in a constant expression"};
    return op == "/" ? x / y : x % y;
  }
  if (op == "<<") return (y < 0 || y > 31) ? throw SourceError{"shift count out of range 0 to 31"} : wrap32(x << y);
  // The value is signed, so its sign is kept: -8 >> 1 is -4.
  if (op == ">>") return (y < 0 || y > 31) ? throw SourceError{"shift count out of range 0 to 31"} : (x >> y);
  if (op == "&") return x & y;
  if (op == "|") return x | y;
  if (op == "^") return x ^ y;
  if (op == "==") return x == y;
  if (op == "!=") return x != y;
  if (op == "<") return x < y;
  if (op == ">") return x > y;
  if (op == "<=") return x <= y;
  if (op == ">=") return x >= y;
  // Both operands were evaluated before this call, so there is no short circuit: 0 && 1/0 still
  // fails with the division error.
  if (op == "&&") return x != 0 && y != 0;
  if (op == "||") return x != 0 || y != 0;
  throw SourceError{"unknown operator '" + op + "'"};
}

// The value of an expression, or nothing while it names what is not yet
// placed (a label ahead, the text pool).
std::optional<int64_t> Assembler::eval(const Expr& e, int block) {
  // Bounds the nesting of eval calls. They also nest through eval_name when constants refer to
  // each other, so a long chain ends in an error before it can exhaust the stack.
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) {
      if (++d > 1000) throw SourceError{"constants nested too deeply"};
    }
    ~Depth() { --d; }
  } guard(eval_depth_);
  switch (e.kind) {
    case Expr::number: return e.value;
    case Expr::string: {
      // Called before the test of pool_placed_ because the call itself enters the text in the
      // pool. The 0 it returns until then is no address and must not be used.
      int64_t a = string_address(e.text);
      if (!pool_placed_) return std::nullopt;
      return a;
    }
    case Expr::name: return eval_name(e, block);
    case Expr::unary: {
      auto v = eval(*e.args[0], block);
      if (!v) return v;
      if (e.text == "-") return -*v;
      if (e.text == "~") return wrap32(~*v);
      // Only ! is left here: the parser drops a unary + and turns & into address_of.
      return *v == 0 ? 1 : 0;
    }
    case Expr::address_of: return eval_address_of(e, block);
    case Expr::binary: {
      // Both sides are evaluated even if the first has no value yet, so that a text in the second
      // still gets into the pool and its errors are reported.
      auto a = eval(*e.args[0], block);
      auto b = eval(*e.args[1], block);
      if (!a || !b) return std::nullopt;
      return apply_operator(e.text, *a, *b);
    }
    case Expr::index: return eval_index(e, block);
    case Expr::field: return eval_field(e, block);
    case Expr::call:
      throw SourceError{"a call is not a constant: '" + to_text(e) + "' (use the structured layer: let, if, while)"};
  }
  return std::nullopt;
}

// A name: a constant's value (worked out now), a label's or process's
// address once placed, a variable's address or slot.
std::optional<int64_t> Assembler::eval_name(const Expr& e, int block) {
  Symbol* s = lookup_mut(e.text, block);
  if (!s) {
    if (find_builtin(e.text)) throw SourceError{"'" + e.text + "' is a built-in: call it, or name it in call_builtin"};
    throw SourceError{"undefined name '" + e.text + "'"};
  }
  switch (s->kind) {
    case Symbol::constant: {
      // With a = b and b = a, evaluating a marks it, goes on to b and comes back to a marked
      // symbol; without the mark the recursion would run on to the depth limit.
      if (s->evaluating) throw SourceError{"constant '" + e.text + "' is defined by itself"};
      s->evaluating = true;
      std::optional<int64_t> v;
      try {
        // Block -1 makes a constant see global symbols only, so it does not depend on the locals
        // of the block that uses it.
        v = eval(*s->expr, -1);
      } catch (...) {
        // The mark has to go on failure too, or the next use of this constant would be reported as
        // a definition by itself instead of giving the real error.
        s->evaluating = false;
        throw;
      }
      s->evaluating = false;
      return v;
    }
    case Symbol::label:
    case Symbol::process:
      // The address is still 0 or stale until the label or block is reached. Returning nothing
      // makes emit_value record a fixup.
      if (!s->resolved) return std::nullopt;
      return s->value;
    default: return s->value;
  }
}

// `&name`: the address of a global (as the name itself gives it); a local
// has no address before the program runs.
std::optional<int64_t> Assembler::eval_address_of(const Expr& e, int block) {
  const Expr& in = *e.args[0];
  // Goes down through subscripts and fields to the name at the bottom, so that &v[2] on a local v
  // is refused just as &v is. eval alone would return a slot number, which is not an address.
  const Expr* base = &in;
  while (base->kind == Expr::index || base->kind == Expr::field) base = base->args[0].get();
  if (base->kind == Expr::name) {
    const Symbol* s = lookup(base->text, block);
    if (s && s->kind == Symbol::local) throw SourceError{"the address of local '" + base->text + "' is known only when the program runs"};
  }
  return eval(in, block);
}

// `array[i]` with a constant index: the address of that element.
std::optional<int64_t> Assembler::eval_index(const Expr& e, int block) {
  const Expr& base = *e.args[0];
  // One subscript at most: in a[1][2] the base is itself an index expression and is refused.
  if (base.kind != Expr::name) throw SourceError{"only a named array can be indexed: " + to_text(e)};
  const Symbol* s = lookup(base.text, block);
  if (!s) throw SourceError{"undefined name '" + base.text + "'"};
  if (s->kind == Symbol::reserved)
    return s->value + element_offset(*e.args[1], s->reserved_info->count, s->reserved_info->stride, block, base.text);
  // Each element of a declared array is one word, so the stride is 1. An array of 5 words at 1600
  // gives 1604 for index 4. Text variables are refused.
  if ((s->kind == Symbol::global || s->kind == Symbol::local) && !s->is_string)
    return s->value + element_offset(*e.args[1], s->words, 1, block, base.text);
  throw SourceError{"'" + base.text + "' is not an array"};
}

// `structure.field` (also `structure[i].field`): the field's address;
// `process.type`: the process's type code.
std::optional<int64_t> Assembler::eval_field(const Expr& e, int block) {
  const Expr& base = *e.args[0];
  const Expr* name = &base;
  // Looks through one subscript to find the name. Afterwards &base == name holds just when there
  // was no subscript, which both tests below rely on.
  if (base.kind == Expr::index && base.args[0]->kind == Expr::name) name = base.args[0].get();
  if (name->kind != Expr::name) throw SourceError{"'." + e.text + "' needs a named structure"};
  const Symbol* s = lookup(name->text, block);
  if (!s) throw SourceError{"undefined name '" + name->text + "'"};
  if (s->kind == Symbol::process && &base == name) {
    if (e.text != "type") throw SourceError{"a process has only the field '.type'"};
    return blocks_[s->block].type_code;
  }
  if (s->kind != Symbol::reserved || s->reserved_info->fields.empty())
    throw SourceError{"'" + name->text + "' has no fields"};
  const FieldInfo* f = nullptr;
  for (const auto& fi : s->reserved_info->fields)
    if (fi.name == e.text) f = &fi;
  if (!f) throw SourceError{"'" + name->text + "' has no field '" + e.text + "'"};
  int64_t offset = s->value;
  // With a subscript, eval adds the stride and checks the bounds; without one, the first element
  // is meant. For a structure at 100 with stride 20 and a field at offset 3, s.f is 103 and s[2].f
  // is 143.
  if (&base != name) {
    auto base_addr = eval(base, block);
    if (!base_addr) return base_addr;
    offset = *base_addr;
  }
  return offset + f->offset;
}

// Stores one word, growing the memory as needed. The limit is tested before the resize, so a far
// address cannot cause a huge allocation. mem_ grows ahead of use, hence extent_ holds the end of
// what was really written: word 1024 written to a 1024-word mem_ resizes it to 3072 but sets
// extent_ to 1025.
void Assembler::set_word(size_t at, int64_t v) {
  if (at >= static_cast<size_t>(max_image_words)) throw SourceError{"the image grows beyond " + std::to_string(max_image_words) + " words"};
  if (at >= mem_.size()) mem_.resize(std::max(at + 1, mem_.size() * 2 + 1024), 0);
  mem_[at] = static_cast<int32_t>(static_cast<uint32_t>(v));
  if (at + 1 > extent_) extent_ = at + 1;
}

// Accepts both the signed and the unsigned reading of a word, so -1 and 4294967295 store the same
// bits.
void Assembler::emit_word(int64_t v) {
  if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX))
    throw SourceError{"value " + std::to_string(v) + " out of range of a 32-bit word"};
  set_word(cursor_++, v);
}

void Assembler::emit_value(const ExprPtr& e, int block) {
  auto v = eval(*e, block);
  if (v) {
    emit_word(*v);
    return;
  }
  // The value is not known yet, so the place, expression, block and source position are kept for
  // later. The zero holds the place, so that all following addresses are already final.
  fixups_.push_back({cursor_, e, block, here_});
  emit_word(0);
}

// Writes an opcode and its operands and updates the state that emit_block reads at the end of a
// process. The operand count is not checked here; emit_instruction does that for source lines.
// Inline data after init_private is written separately and leaves last_op_ as it is.
void Assembler::emit_op(int code, std::vector<ExprPtr> operands, int block) {
  last_push_count_ = 0;
  emit_word(code);
  for (const auto& o : operands) emit_value(o, block);
  last_op_ = code;
  label_at_end_ = false;
}

void Assembler::define_label_here(const std::string& name, int block) {
  // The name must already be in the symbol table, because the result is used without a test.
  Symbol* s = lookup_mut(name, block);
  s->value = static_cast<int64_t>(cursor_);
  s->resolved = true;
  // Code can now jump to this spot, so a return just before it no longer ends the process.
  label_at_end_ = true;
  last_push_count_ = 0;
}

// Enters a text in the pool once and gives its address, or 0 until place_strings has run. A new
// text after that is refused, because no words were laid out for it.
int32_t Assembler::string_address(const std::string& text) {
  auto it = pool_.find(text);
  if (it != pool_.end()) return static_cast<int32_t>(it->second);
  if (pool_placed_) throw SourceError{"a text constant cannot be used here"};
  pool_.emplace(text, 0);
  pool_order_.push_back(text);
  return 0;
}

// Texts used as operands, each once, zero-terminated, from byte 0 of a word.
void Assembler::place_strings() {
  for (const auto& text : pool_order_) {
    pool_[text] = static_cast<int64_t>(cursor_);
    // One byte for the terminating zero, rounded up to whole words: 3 characters take 1 word, 4
    // characters take 2.
    size_t words = (text.size() + 1 + 3) / 4;
    for (size_t w = 0; w < words; ++w) {
      uint32_t v = 0;
      for (size_t k = 0; k < 4; ++k) {
        size_t i = w * 4 + k;
        // The first character goes into the lowest byte, so "AB" becomes 0x4241. Bytes past the
        // end stay 0 and form the terminator. The cast to unsigned char keeps a byte above 127
        // from spreading its sign over the word.
        if (i < text.size()) v |= static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << (8 * k);
      }
      emit_word(v);
    }
  }
  // From here on eval returns real text addresses, so fixups that involve texts can be resolved
  // only after this point.
  pool_placed_ = true;
}

// Emits one process or the main program at the cursor. Errors are caught around the start code and
// around each statement, so one run can report several of them.
void Assembler::emit_block(int b) {
  Block& blk = blocks_[b];
  here_ = blk.loc;
  // The entry is taken before any word is written, so calls arrive at the start code and not at
  // the first statement.
  blk.entry = static_cast<int32_t>(cursor_);
  if (!blk.is_main) {
    Symbol* s = lookup_mut(blk.name, -1);
    s->value = blk.entry;
    s->resolved = true;
  }
  last_op_ = -1;
  label_at_end_ = false;
  // A structure left open in one block must not be closed by an end in the next.
  control_.clear();
  try {
    mark_line(blk.loc);
    if (!raw_) emit_start_code(blk, b);
  } catch (const SourceError& e) {
    error(blk.loc, e.message);
  }
  for (auto& s : blk.stmts) {
    here_ = s.loc;
    try {
      mark_line(s.loc);
      emit_statement(s, b);
    } catch (const SourceError& e) {
      error(s.loc, e.message);
    }
  }
  for (const auto& c : control_)
    error(c.loc, std::string(c.kind == Control::if_ ? "if" : c.kind == Control::while_ ? "while" : "loop") + " without end");
  control_.clear();
  // A process that would run off its end returns instead.
  bool ends = last_op_ == opc::jump || last_op_ == opc::return_ || last_op_ == opc::return_value;
  // A closing return or jump is not enough if a label follows it, since a jump to that label would
  // find no code. In raw mode nothing is added, so the words stay exactly as written.
  if (!raw_ && (!ends || label_at_end_)) emit_op(opc::return_, {}, b);
}

// Writes what comes before the first statement, in this order: the type code, the parameter count,
// one store for each parameter in source order, and then the private data. The main program goes
// from the type code straight to the private data.
void Assembler::emit_start_code(Block& blk, int b) {
  emit_op(opc::process_type, {make_number(blk.type_code)}, b);
  if (blk.is_main) {
    if (!blk.params.empty()) throw SourceError{"the main program has no parameters"};
  } else {
    if (blk.is_function) emit_word(0);  // marks a function-kind process
    emit_op(opc::param_count, {make_number(static_cast<int64_t>(blk.params.size()))}, b);
    for (const auto& p : blk.params) {
      here_ = p.loc;
      const Expr& t = *p.target;
      // Only a bare name is looked up. An element or field leaves s null and is handled by the
      // eval branch below.
      const Symbol* s = t.kind == Expr::name ? lookup(t.text, b) : nullptr;
      if (s && s->kind == Symbol::local) {
        emit_op(opc::param_to_local, {p.target}, b);
      } else if (s && s->kind == Symbol::global && s->is_string) {
        emit_op(opc::push_const, {p.target}, b);
        emit_op(opc::string_param, {}, b);
      } else if (s && (s->kind == Symbol::global || s->kind == Symbol::reserved)) {
        emit_op(opc::push_const, {p.target}, b);
        emit_op(opc::param_to_address, {}, b);
      } else if (t.kind == Expr::index || t.kind == Expr::field) {
        // eval serves as a test here: the target needs an address that is known now, so a variable
        // subscript is refused.
        if (!eval(t, b)) throw SourceError{"parameter '" + to_text(t) + "' is not a variable"};
        emit_op(opc::push_const, {p.target}, b);
        emit_op(opc::param_to_address, {}, b);
      } else {
        throw SourceError{"parameter '" + to_text(t) + "' is not a variable"};
      }
    }
  }
  if (blk.privates.empty()) return;
  // The first param_privates words are passed over and get no initial data; the block written
  // below starts after them.
  if (blk.param_privates > 0) emit_op(opc::skip_private, {make_number(blk.param_privates)}, b);
  int data = blk.private_words - blk.param_privates;
  // The 2 counts the opcode and this operand: at cursor 2000 with 5 data words the end is 2007.
  int64_t end = static_cast<int64_t>(cursor_) + 2 + data;
  emit_op(opc::init_private, {make_number(end)}, b);
  size_t start = cursor_;
  // All data words are zeroed first, so privates without initial values start as 0. The loop below
  // then moves the cursor back to overwrite single words.
  for (int i = 0; i < data; ++i) emit_word(0);
  size_t saved = cursor_;
  for (const auto& d : blk.privates) {
    const Symbol& s = blk.locals.at(d.name);
    for (size_t i = 0; i < d.values.size(); ++i) {
      here_ = d.loc;
      // Turns the variable's address into a place in the inline data. With public_len_ 3000 and 2
      // parameter words, a variable at 3004 goes to start + 2.
      cursor_ = start + static_cast<size_t>(s.value - public_len_ - blk.param_privates) + i;
      emit_value(d.values[i], b);
    }
  }
  // Without this the next instruction would be written over the private data.
  cursor_ = saved;
}

void Assembler::emit_statement(Stmt& s, int b) {
  switch (s.kind) {
    // The lookup is made without a block, so a label starting with @ must arrive here in its
    // scoped form.
    case Stmt::label: define_label_here(s.head, -1); break;
    case Stmt::instruction: emit_instruction(s, b); break;
    case Stmt::data: emit_data(s, b); break;
    case Stmt::structured: structured(s, b); break;
  }
}

// The statement head must already be known as an instruction, since op is used without a test.
void Assembler::emit_instruction(Stmt& s, int b) {
  const OpInfo* op = find_op(s.head);
  TokenReader& r = *s.rest;
  std::vector<ExprPtr> operands;
  // A built-in named in call_builtin wins over any other meaning of the name.
  if ((op->code == opc::call_builtin || op->code == opc::call_builtin_drop) && r.peek().kind == Tok::ident &&
      r.peek(1).kind == Tok::end) {
    if (const BuiltinInfo* bi = find_builtin(r.peek().text)) {
      r.next();
      emit_op(op->code, {make_number(bi->number)}, b);
      return;
    }
    // Reports an unknown name here, where the message can speak of a built-in; eval would only
    // call it undefined. A known name goes on as an ordinary expression.
    if (!lookup(r.peek().text, b)) throw SourceError{"unknown built-in '" + r.peek().text + "'"};
  }
  operands = r.expression_list();
  r.expect_end();
  if (op->code == opc::init_private) {
    // The operand is the address after the inline data, which follows.
    int64_t end = static_cast<int64_t>(cursor_) + 2 + static_cast<int64_t>(operands.size());
    // The source lists only the data and the end address is worked out: init_private 1, 2 at word
    // 100 stores 104, then 1 and 2.
    emit_op(op->code, {make_number(end)}, b);
    for (const auto& o : operands) emit_value(o, b);
    return;
  }
  if (static_cast<int>(operands.size()) != op->operands)
    throw SourceError{"'" + s.head + "' takes " + std::to_string(op->operands) + " operand" + (op->operands == 1 ? "" : "s") +
                      ", got " + std::to_string(operands.size())};
  emit_op(op->code, operands, b);
}

void Assembler::emit_data(Stmt& s, int b) {
  TokenReader& r = *s.rest;
  if (s.head == "word") {
    auto values = r.expression_list();
    r.expect_end();
    if (values.empty()) throw SourceError{".word needs at least one value"};
    for (const auto& v : values) emit_value(v, b);
  } else if (s.head == "zero") {
    ExprPtr n = r.expression();
    r.expect_end();
    // The count cannot wait for a fixup, because every address after the zeros depends on it.
    int64_t count = constant_now(n, b, "the count of .zero");
    if (count < 0 || count > max_image_words) throw SourceError{".zero count out of range"};
    for (int64_t i = 0; i < count; ++i) emit_word(0);
  } else if (s.head == "stringz") {
    if (r.peek().kind != Tok::string) throw SourceError{".stringz needs a text in quotes"};
    std::string text = r.next().text;
    r.expect_end();
    // Packed like the pooled texts, but written in place and not shared with equal texts.
    size_t words = (text.size() + 1 + 3) / 4;
    for (size_t w = 0; w < words; ++w) {
      uint32_t v = 0;
      for (size_t k = 0; k < 4; ++k)
        if (w * 4 + k < text.size()) v |= static_cast<uint32_t>(static_cast<unsigned char>(text[w * 4 + k])) << (8 * k);
      emit_word(v);
    }
  } else if (s.head == "org") {
    ExprPtr n = r.expression();
    r.expect_end();
    int64_t at = constant_now(n, b, "the address of .org");
    if (at < 9 || at >= max_image_words) throw SourceError{".org address " + std::to_string(at) + " out of range 9 to " + std::to_string(max_image_words - 1)};
    // Moves the cursor without writing anything. It may also go back, and later words then
    // overwrite earlier ones.
    cursor_ = static_cast<size_t>(at);
  }
  // last_op_ is left alone, so data placed after a final return does not make emit_block add
  // another one.
  label_at_end_ = false;
  last_push_count_ = 0;
}

AssemblyResult assemble(const std::string& source, const std::string& file_name, const FileReader& reader) {
  Assembler a(reader);
  return a.run(source, file_name);
}

}  // namespace ornasm
