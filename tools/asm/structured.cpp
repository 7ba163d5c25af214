// The structured layer: let, if / elif / else / end, while, loop, break,
// continue, return and frame with a value, and calls, expanded into plain
// instructions. Values are computed on the evaluation stack; constant parts
// are folded into one push_const or into the immediate forms (add_const ...).
#include "assembler.h"

namespace ornasm {
namespace {

int binary_opcode(const std::string& op) {
  static const std::pair<const char*, int> table[] = {
      {"+", opc::add_values}, {"-", opc::subtract}, {"*", opc::mul},     {"/", opc::quot},
      {"%", opc::rem},        {"<<", opc::shl},     {">>", opc::shr},    {"&", opc::bit_and},
      {"|", opc::bit_or},     {"^", opc::bit_xor},  {"==", opc::cmp_eq}, {"!=", opc::cmp_ne},
      {"<", opc::cmp_lt},     {">", opc::cmp_gt},   {"<=", opc::cmp_le}, {">=", opc::cmp_ge}};
  for (const auto& [name, code] : table)
    if (op == name) return code;
  return -1;
}

int string_compare_opcode(const std::string& op) {
  static const std::pair<const char*, int> table[] = {
      {"==", opc::string_eq}, {"!=", opc::string_ne}, {"<", opc::string_lt},
      {">", opc::string_gt},  {"<=", opc::string_le}, {">=", opc::string_ge}};
  for (const auto& [name, code] : table)
    if (op == name) return code;
  return -1;
}

int assign_opcode(const std::string& op) {
  static const std::pair<const char*, int> table[] = {
      {"+=", opc::add_assign}, {"-=", opc::subtract_assign}, {"*=", opc::mul_assign},
      {"/=", opc::quot_assign}, {"%=", opc::rem_assign},     {"&=", opc::and_assign},
      {"|=", opc::or_assign},   {"^=", opc::xor_assign},     {"<<=", opc::shl_assign},
      {">>=", opc::shr_assign}};
  for (const auto& [name, code] : table)
    if (op == name) return code;
  return -1;
}

ExprPtr number(int64_t v) { return make_number(v); }

// The comparison that holds exactly when `op` does not.
const char* opposite_comparison(const std::string& op) {
  static const std::pair<const char*, const char*> table[] = {
      {"==", "!="}, {"!=", "=="}, {"<", ">="}, {">=", "<"}, {">", "<="}, {"<=", ">"}};
  for (const auto& [name, opposite] : table)
    if (op == name) return opposite;
  return nullptr;
}

}  // namespace

std::string Assembler::new_label() {
  std::string name = "$L" + std::to_string(++label_counter_);
  Symbol s;
  s.kind = Symbol::label;
  s.loc = here_;
  symbols_.emplace(name, s);
  return name;
}

// Pushes a constant; up to four pushes in a row become one push_const2/3/4.
void Assembler::gen_push(const ExprPtr& e, int b) {
  static const int wider[] = {0, opc::push_const2, opc::push_const3, opc::push_const4};
  if (last_push_count_ > 0 && last_push_count_ < 4 && cursor_ == last_push_ + 1 + last_push_count_) {
    set_word(last_push_, wider[last_push_count_]);
    emit_value(e, b);
    last_op_ = wider[last_push_count_];
    ++last_push_count_;
    return;
  }
  emit_op(opc::push_const, {e}, b);
  last_push_ = cursor_ - 2;
  last_push_count_ = 1;
}

bool Assembler::is_static(const Expr& e, int b) const {
  switch (e.kind) {
    case Expr::number:
    case Expr::string: return true;
    case Expr::name: {
      const Symbol* s = lookup(e.text, b);
      return s && (s->kind == Symbol::constant || s->kind == Symbol::label || s->kind == Symbol::process);
    }
    case Expr::binary:
      // A comparison of texts compares their bytes at run time, even when
      // both are constants (folding it would compare their addresses).
      if (string_compare_opcode(e.text) >= 0 && (is_stringish(*e.args[0], b) || is_stringish(*e.args[1], b)))
        return false;
      [[fallthrough]];
    case Expr::unary:
      for (const auto& a : e.args)
        if (!is_static(*a, b)) return false;
      return true;
    case Expr::field: {
      if (e.args[0]->kind != Expr::name) return false;
      const Symbol* s = lookup(e.args[0]->text, b);
      return s && s->kind == Symbol::process;
    }
    case Expr::address_of: {
      // The address of a global (with a constant index) is a constant.
      const Expr* in = e.args[0].get();
      while (in->kind == Expr::index || in->kind == Expr::field) {
        if (in->kind == Expr::index && !is_static(*in->args[1], b)) return false;
        in = in->args[0].get();
      }
      if (in->kind != Expr::name) return false;
      const Symbol* s = lookup(in->text, b);
      return s && (s->kind == Symbol::global || s->kind == Symbol::reserved);
    }
    default: return false;
  }
}

// PROCESS.slot: a local of another process, whose id is the value before the dot
// (`son.x`, `ids[i].graph`); gives the slot, or -1 when `field` is not such an access.
int64_t Assembler::foreign_slot(const Expr& field, int b) const {
  if (field.kind != Expr::field) return -1;
  const Expr* root = field.args[0].get();
  while (root->kind == Expr::index) root = root->args[0].get();
  if (root->kind == Expr::name) {
    const Symbol* s = lookup(root->text, b);
    if (s && (s->kind == Symbol::reserved || s->kind == Symbol::process)) return -1;
  }
  const Symbol* slot = lookup(field.text, -1);
  if (!slot || slot->kind != Symbol::local) throw SourceError{"'" + field.text + "' is not a local of every process"};
  return slot->value;
}

// Offset of a field inside one entry of a reserved structure: NAME[i].FIELD.
int64_t Assembler::field_offset(const Expr& field, int b) {
  const Expr& idx = *field.args[0];
  auto first = std::make_shared<Expr>(idx);
  first->args = {idx.args[0], number(0)};
  auto plain = std::make_shared<Expr>(field);
  plain->args = {first};
  return *eval(*plain, b) - *eval(*first, b);
}

bool Assembler::is_stringish(const Expr& e, int b) const {
  if (e.kind == Expr::string) return true;
  if (e.kind != Expr::name) return false;
  const Symbol* s = lookup(e.text, b);
  return s && s->kind == Symbol::global && s->is_string;
}

// Leaves the address of a variable on the stack.
void Assembler::gen_address(const ExprPtr& ep, int b) {
  const Expr& e = *ep;
  auto fail = [&]() { throw SourceError{"'" + to_text(e) + "' is not a variable"}; };
  if (e.kind == Expr::name) {
    const Symbol* s = lookup(e.text, b);
    if (!s) throw SourceError{"undefined name '" + e.text + "'"};
    if (s->kind == Symbol::local) return emit_op(opc::local_address, {ep}, b);
    if (s->kind == Symbol::global || s->kind == Symbol::reserved) return gen_push(ep, b);
    fail();
  }
  if (int64_t slot = foreign_slot(e, b); slot >= 0) {
    gen_value(e.args[0], b);
    if (slot != 0) emit_op(opc::add_const, {number(slot)}, b);
    return;
  }
  if (e.kind == Expr::index || e.kind == Expr::field) {
    const Expr* idx_expr = e.kind == Expr::index ? &e : e.args[0].get();
    bool dynamic = idx_expr->kind == Expr::index && !is_static(*idx_expr->args[1], b);
    const Expr* base = idx_expr->kind == Expr::index ? idx_expr->args[0].get() : idx_expr;
    if (base->kind != Expr::name) fail();
    const Symbol* s = lookup(base->text, b);
    if (!s) throw SourceError{"undefined name '" + base->text + "'"};
    if (s->kind != Symbol::local && s->kind != Symbol::global && s->kind != Symbol::reserved) fail();
    if (!dynamic) {
      eval(e, b);  // checks the index and the field now
      if (s->kind == Symbol::local) return emit_op(opc::local_address, {ep}, b);
      return gen_push(ep, b);
    }
    if (s->kind == Symbol::local && e.kind == Expr::field) fail();
    int stride = s->kind == Symbol::reserved ? s->reserved_info->stride : 1;
    if (s->kind == Symbol::local) emit_op(opc::local_address, {idx_expr->args[0]}, b);
    else gen_push(idx_expr->args[0], b);
    gen_value(idx_expr->args[1], b);
    if (stride == 1) emit_op(opc::add_values, {}, b);
    else emit_op(opc::add_scaled, {number(stride)}, b);
    if (e.kind == Expr::field) {
      int64_t off = field_offset(e, b);
      if (off != 0) emit_op(opc::add_const, {number(off)}, b);
    }
    return;
  }
  fail();
}

void Assembler::gen_value(const ExprPtr& ep, int b) {
  const Expr& e = *ep;
  if (is_static(e, b)) return gen_push(ep, b);
  switch (e.kind) {
    case Expr::name: return gen_name_value(ep, b);
    case Expr::index:
    case Expr::field: return gen_element_value(ep, b);
    case Expr::unary:
      gen_value(e.args[0], b);
      if (e.text == "-") return emit_op(opc::neg, {}, b);
      if (e.text == "~") return emit_op(opc::bit_not, {}, b);
      gen_push(number(0), b);
      return emit_op(opc::cmp_eq, {}, b);
    case Expr::address_of: return gen_address(e.args[0], b);
    case Expr::call: return gen_call(e, b, true);
    case Expr::binary: return gen_binary_value(e, b);
    default: break;
  }
  throw SourceError{"cannot compute '" + to_text(e) + "'"};
}

// A variable's value: a local or a global word, or a text's address.
void Assembler::gen_name_value(const ExprPtr& ep, int b) {
  const Expr& e = *ep;
  const Symbol* s = lookup(e.text, b);
  if (!s) {
    if (find_builtin(e.text)) throw SourceError{"built-in '" + e.text + "' needs its arguments in parentheses"};
    throw SourceError{"undefined name '" + e.text + "'"};
  }
  if (s->kind == Symbol::local) return emit_op(opc::load_local, {ep}, b);
  if (s->is_string) return gen_push(ep, b);  // a text is passed by its address
  return emit_op(opc::load_global, {ep}, b);
}

// A table entry or a field: read at a fixed place when the index is known
// now, else through the shortest instruction for where the table lives.
void Assembler::gen_element_value(const ExprPtr& ep, int b) {
  const Expr& e = *ep;
  if (int64_t slot = foreign_slot(e, b); slot >= 0) {
    gen_value(e.args[0], b);
    return emit_op(opc::load_field, {number(slot)}, b);
  }
  const Expr* idx_expr = e.kind == Expr::index ? &e : e.args[0].get();
  bool dynamic = idx_expr->kind == Expr::index && !is_static(*idx_expr->args[1], b);
  const Expr* base = idx_expr->kind == Expr::index ? idx_expr->args[0].get() : idx_expr;
  const Symbol* s = base->kind == Expr::name ? lookup(base->text, b) : nullptr;
  if (!dynamic && s) {
    eval(e, b);
    return emit_op(s->kind == Symbol::local ? opc::load_local : opc::load_global, {ep}, b);
  }
  if (s && s->kind == Symbol::global && e.kind == Expr::index) {
    gen_push(idx_expr->args[0], b);
    gen_value(idx_expr->args[1], b);
    return emit_op(opc::load_indexed, {}, b);
  }
  if (s && s->kind == Symbol::local && e.kind == Expr::index) {
    gen_push(idx_expr->args[0], b);
    gen_value(idx_expr->args[1], b);
    emit_op(opc::add_values, {}, b);
    return emit_op(opc::load_local_at, {}, b);
  }
  if (s && s->kind == Symbol::reserved && e.kind == Expr::field) {
    // An entry chosen at run time, then the field inside it.
    int stride = s->reserved_info->stride;
    gen_push(idx_expr->args[0], b);
    gen_value(idx_expr->args[1], b);
    if (stride == 1) emit_op(opc::add_values, {}, b);
    else emit_op(opc::add_scaled, {number(stride)}, b);
    return emit_op(opc::load_field, {number(field_offset(e, b))}, b);
  }
  gen_address(ep, b);
  emit_op(opc::load_word, {}, b);
}

// A binary operation: logic on truth values, texts compared or joined, or
// numbers, with the immediate form when the right side is known now.
void Assembler::gen_binary_value(const Expr& e, int b) {
  const std::string& op = e.text;
  const ExprPtr& l = e.args[0];
  const ExprPtr& r = e.args[1];
  if (op == "&&" || op == "||") {
    // Both sides are evaluated; each counts as true when not 0.
    gen_value(l, b);
    gen_push(number(0), b);
    emit_op(opc::cmp_ne, {}, b);
    gen_value(r, b);
    gen_push(number(0), b);
    emit_op(opc::cmp_ne, {}, b);
    return emit_op(op == "&&" ? opc::bit_and : opc::bit_or, {}, b);
  }
  bool text = is_stringish(*l, b) || is_stringish(*r, b);
  if (text && string_compare_opcode(op) >= 0) {
    gen_value(l, b);
    gen_value(r, b);
    return emit_op(string_compare_opcode(op), {}, b);
  }
  if (text && op == "+") {
    gen_value(l, b);
    gen_value(r, b);
    return emit_op(opc::string_concat, {}, b);
  }
  gen_value(l, b);
  if (is_static(*r, b)) {
    int imm = op == "+" ? opc::add_const : op == "-" ? opc::subtract_const : op == "*" ? opc::mul_const
            : op == "/" ? opc::quot_const : -1;
    if (imm >= 0) return emit_op(imm, {r}, b);
  }
  gen_value(r, b);
  int code = binary_opcode(op);
  if (code < 0) throw SourceError{"unknown operator '" + op + "'"};
  emit_op(code, {}, b);
}

void Assembler::gen_call(const Expr& call, int b, bool keep_value) {
  const std::string& name = call.text;
  const Symbol* s = lookup(name, b);
  size_t given = call.args.size();
  if (s && s->kind == Symbol::process) {
    const Block& target = blocks_[s->block];
    if (given != target.params.size())
      throw SourceError{"process '" + name + "' takes " + std::to_string(target.params.size()) + " argument" +
                        (target.params.size() == 1 ? "" : "s") + ", got " + std::to_string(given)};
    for (const auto& a : call.args) gen_value(a, b);
    emit_op(opc::call_process, {make_name(name)}, b);
    if (!keep_value) emit_op(opc::pop, {}, b);
    return;
  }
  const BuiltinInfo* bi = find_builtin(name);
  if (!bi) throw SourceError{"'" + name + "' is neither a built-in nor a process"};
  if (static_cast<int>(given) != bi->arguments)
    throw SourceError{"built-in '" + std::string(bi->name) + "' takes " + std::to_string(bi->arguments) + " argument" +
                      (bi->arguments == 1 ? "" : "s") + ", got " + std::to_string(given)};
  for (const auto& a : call.args) gen_value(a, b);
  emit_op(keep_value ? opc::call_builtin : opc::call_builtin_drop, {number(bi->number)}, b);
}

void Assembler::gen_assign(const ExprPtr& target, const std::string& op, const ExprPtr& value, int b) {
  if (is_stringish(*target, b) && target->kind == Expr::name) {
    if (op != "=" && op != "+=") throw SourceError{"a text variable takes only = and +="};
    gen_push(target, b);
    gen_value(value, b);
    emit_op(op == "=" ? opc::string_assign : opc::string_append, {}, b);
    return emit_op(opc::pop, {}, b);
  }
  gen_address(target, b);
  if (op == "=") {
    if (is_static(*value, b)) return emit_op(opc::store_const_pop, {value}, b);
    gen_value(value, b);
    return emit_op(opc::store_pop, {}, b);
  }
  int code = assign_opcode(op);
  if (code < 0) throw SourceError{"unknown assignment '" + op + "'"};
  gen_value(value, b);
  emit_op(code, {}, b);
  emit_op(opc::pop, {}, b);
}

// One structured statement, by its first word.
void Assembler::structured(Stmt& s, int b) {
  TokenReader& r = *s.rest;
  const std::string& k = s.head;
  if (k == "let") return structured_let(r, b);
  if (k == "call") return structured_call(r, b);
  if (k == "if" || k == "while") return open_if_or_while(s, b);
  if (k == "elif" || k == "else") return next_branch(s, b);
  if (k == "loop") {
    r.expect_end();
    Control c{Control::loop_, new_label(), new_label(), false, s.loc, nullptr, {}};
    define_label_here(c.next_label, -1);
    control_.push_back(c);
    return;
  }
  if (k == "end") return close_control(r, b);
  if (k == "break" || k == "continue") {
    r.expect_end();
    const Control& loop = innermost_loop(k);
    return emit_op(opc::jump, {make_name(k == "break" ? loop.end_label : loop.next_label)}, b);
  }
  if (k == "return" || k == "frame") {
    ExprPtr v = r.expression();
    r.expect_end();
    gen_value(v, b);
    return emit_op(k == "return" ? opc::return_value : opc::frame_n, {}, b);
  }
  throw SourceError{"unknown statement '" + k + "'"};
}

// The while or loop that break and continue leave or go back to.
const Control& Assembler::innermost_loop(const std::string& statement) const {
  for (auto it = control_.rbegin(); it != control_.rend(); ++it)
    if (it->kind != Control::if_) return *it;
  throw SourceError{statement + " outside while or loop"};
}

// let TARGET = VALUE (or +=, -=, ...).
void Assembler::structured_let(TokenReader& r, int b) {
  ExprPtr target = r.expression();
  const Token& t = r.peek();
  if (t.kind != Tok::punct || (t.text != "=" && assign_opcode(t.text) < 0))
    throw SourceError{"expected '=' after '" + to_text(*target) + "'"};
  std::string op = r.next().text;
  ExprPtr value = r.expression();
  r.expect_end();
  gen_assign(target, op, value, b);
}

// call NAME(ARGUMENTS), its value dropped.
void Assembler::structured_call(TokenReader& r, int b) {
  ExprPtr c = r.expression();
  r.expect_end();
  if (c->kind != Expr::call) throw SourceError{"expected a call, NAME(arguments)"};
  gen_call(*c, b, false);
}

void Assembler::open_if_or_while(Stmt& s, int b) {
  TokenReader& r = *s.rest;
  const bool is_if = s.head == "if";
  ExprPtr cond = r.expression();
  r.expect_end();
  Control c{is_if ? Control::if_ : Control::while_, new_label(), new_label(), false, s.loc, nullptr, {}};
  const char* opposite = cond->kind == Expr::binary ? opposite_comparison(cond->text) : nullptr;
  if (!is_if && opposite && !is_stringish(*cond->args[0], b) && !is_stringish(*cond->args[1], b)) {
    // A comparison of numbers: one jump to the test at the bottom, which
    // jumps back while it holds (the opposite comparison is false), so
    // that a turn of the loop runs no jump of its own.
    emit_op(opc::jump, {make_name(c.next_label)}, b);
    c.body_label = new_label();
    define_label_here(c.body_label, -1);
    auto test = std::make_shared<Expr>(*cond);
    test->text = opposite;
    c.bottom_test = test;
    control_.push_back(c);
    return;
  }
  if (!is_if) define_label_here(c.next_label, -1);
  gen_value(cond, b);
  emit_op(opc::jump_false, {make_name(is_if ? c.next_label : c.end_label)}, b);
  control_.push_back(c);
}

// elif COND or else: the branch before it jumps to the end.
void Assembler::next_branch(Stmt& s, int b) {
  TokenReader& r = *s.rest;
  const std::string& k = s.head;
  if (control_.empty() || control_.back().kind != Control::if_ || control_.back().has_else)
    throw SourceError{k + " without if"};
  Control& c = control_.back();
  emit_op(opc::jump, {make_name(c.end_label)}, b);
  define_label_here(c.next_label, -1);
  if (k == "else") {
    r.expect_end();
    c.has_else = true;
    c.next_label.clear();
    return;
  }
  ExprPtr cond = r.expression();
  r.expect_end();
  c.next_label = new_label();
  gen_value(cond, b);
  emit_op(opc::jump_false, {make_name(c.next_label)}, b);
}

// end: closes the innermost if, while or loop.
void Assembler::close_control(TokenReader& r, int b) {
  r.expect_end();
  if (control_.empty()) throw SourceError{"end without if, while or loop (a process ends with .end)"};
  Control c = control_.back();
  control_.pop_back();
  if (c.kind == Control::if_) {
    if (!c.next_label.empty()) define_label_here(c.next_label, -1);
  } else if (c.bottom_test) {
    define_label_here(c.next_label, -1);
    // The test is the while line's: a fault in it is reported there.
    const Loc end_loc = here_;
    here_ = c.loc;
    try {
      gen_value(c.bottom_test, b);
      emit_op(opc::jump_false, {make_name(c.body_label)}, b);
    } catch (const SourceError& e) {
      error(c.loc, e.message);
    }
    here_ = end_loc;
  } else {
    emit_op(opc::jump, {make_name(c.next_label)}, b);
  }
  define_label_here(c.end_label, -1);
}

}  // namespace ornasm
