/*
 * Parses the tokens of one source line into expression trees, and turns such trees back into text
 * for messages. Parsing is recursive descent: expression enters binary at the lowest precedence,
 * which goes down level by level to unary_expr, postfix and primary, and primary comes back to
 * expression for parentheses. The steps share one cursor in the reader and consume tokens as they
 * go, without backtracking. Nothing is evaluated here, and a syntax error leaves as a SourceError.
 */
#include "expr.h"

namespace ornasm {

ExprPtr make_number(int64_t v) {
  auto e = std::make_shared<Expr>();
  e->kind = Expr::number;
  e->value = v;
  return e;
}

ExprPtr make_name(std::string n) {
  auto e = std::make_shared<Expr>();
  e->kind = Expr::name;
  e->text = std::move(n);
  return e;
}

ExprPtr make_operation(Expr::Kind kind, std::string op, std::vector<ExprPtr> args) {
  auto e = std::make_shared<Expr>();
  e->kind = kind;
  e->text = std::move(op);
  e->args = std::move(args);
  return e;
}

// Looking past the end gives the last token, so callers can look ahead freely. This needs a list
// that is not empty and ends with an end token.
const Token& TokenReader::peek(int ahead) const {
  size_t p = pos_ + ahead;
  return p < toks_.size() ? toks_[p] : toks_.back();
}

Token TokenReader::next() {
  Token t = peek();
  // The cursor stays on the last token, so further calls at the end of the line return it again.
  if (pos_ < toks_.size() - 1) ++pos_;
  return t;
}

bool TokenReader::is_punct(const char* p, int ahead) const {
  const Token& t = peek(ahead);
  return t.kind == Tok::punct && t.text == p;
}

bool TokenReader::accept(const char* p) {
  if (!is_punct(p)) return false;
  next();
  return true;
}

static std::string describe(const Token& t) {
  switch (t.kind) {
    case Tok::end: return "end of line";
    case Tok::string: return "a string";
    case Tok::number: return "a number";
    default: return "'" + t.text + "'";
  }
}

void TokenReader::expect(const char* p) {
  if (!accept(p)) throw SourceError{std::string("expected '") + p + "' but found " + describe(peek())};
}

std::string TokenReader::expect_ident(const char* what) {
  if (peek().kind != Tok::ident) throw SourceError{std::string("expected ") + what + " but found " + describe(peek())};
  return next().text;
}

void TokenReader::expect_end() {
  if (!at_end()) throw SourceError{"unexpected " + describe(peek()) + " at the end of the line"};
}

ExprPtr TokenReader::expression() { return binary(0); }

std::vector<ExprPtr> TokenReader::expression_list() {
  std::vector<ExprPtr> out;
  // A closing parenthesis counts as an empty list, which lets f() parse with no arguments. After a
  // comma a value is required, so a trailing comma is an error.
  if (at_end() || is_punct(")")) return out;
  do out.push_back(expression());
  while (accept(","));
  return out;
}

// Binary operators by precedence level, lowest first.
static const std::vector<std::vector<std::string>>& levels() {
  // The order is that of C, so a & 1 == 0 means a & (1 == 0).
  static const std::vector<std::vector<std::string>> l = {
      {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="},
      {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
  return l;
}

// The loop makes operators of one level group to the left: 10 - 4 - 3 becomes (10 - 4) - 3, which
// is 3. Parsing the right side at the same level instead would give 10 - (4 - 3), which is 9.
ExprPtr TokenReader::binary(int level) {
  if (level >= static_cast<int>(levels().size())) return unary_expr();
  ExprPtr left = binary(level + 1);
  while (true) {
    const Token& t = peek();
    if (t.kind != Tok::punct) return left;
    bool match = false;
    for (const auto& op : levels()[level]) match = match || t.text == op;
    if (!match) return left;
    std::string op = next().text;
    ExprPtr right = binary(level + 1);
    left = make_operation(Expr::binary, std::move(op), {left, right});
  }
}

ExprPtr TokenReader::unary_expr() {
  // Parentheses, subscripts and call arguments all come back through this method, so limiting it
  // here bounds every kind of nesting.
  struct Depth {
    int& d;
    explicit Depth(int& x) : d(x) {
      if (++d > 200) throw SourceError{"expression nested too deeply"};
    }
    ~Depth() { --d; }
  } guard(depth_);
  // A value is expected at this point, so & here takes an address; the bitwise & is met only in
  // binary, after a left operand. Suffixes bind tighter than these prefixes: -a[1] negates the
  // element.
  for (const char* op : {"-", "~", "!", "&", "+"}) {
    if (is_punct(op)) {
      next();
      ExprPtr operand = unary_expr();
      if (op[0] == '+') return operand;
      return make_operation(op[0] == '&' ? Expr::address_of : Expr::unary, std::string(op), {operand});
    }
  }
  return postfix();
}

// Applies suffixes from left to right, each node wrapping the tree so far: s[2].x is field x of
// element 2 of s. A parenthesis makes a call only directly after a name; otherwise it is left to
// the caller.
ExprPtr TokenReader::postfix() {
  ExprPtr e = primary();
  while (true) {
    if (accept("[")) {
      auto x = std::make_shared<Expr>();
      x->kind = Expr::index;
      x->args = {e, expression()};
      expect("]");
      e = x;
    } else if (is_punct(".") && peek(1).kind == Tok::ident) {
      next();
      auto x = std::make_shared<Expr>();
      x->kind = Expr::field;
      x->text = next().text;
      x->args = {e};
      e = x;
    } else if (e->kind == Expr::name && is_punct("(")) {
      next();
      auto x = std::make_shared<Expr>();
      x->kind = Expr::call;
      x->text = e->text;
      x->args = expression_list();
      expect(")");
      e = x;
    } else {
      return e;
    }
  }
}

ExprPtr TokenReader::primary() {
  Token t = next();
  switch (t.kind) {
    case Tok::number: return make_number(t.value);
    case Tok::ident: return make_name(t.text);
    case Tok::string: {
      auto e = std::make_shared<Expr>();
      e->kind = Expr::string;
      e->text = t.text;
      return e;
    }
    case Tok::punct:
      if (t.text == "(") {
        // Parentheses leave no node of their own, as the shape of the tree already holds the
        // grouping.
        ExprPtr e = expression();
        expect(")");
        return e;
      }
      break;
    case Tok::end: break;
  }
  throw SourceError{"expected a value but found " + describe(t)};
}

// Escapes a text so that it prints on one line in plain ASCII: byte 0xE9 comes out as \xe9. The
// loop variable is unsigned because c >> 4 is used as an index.
static std::string quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
    else if (c == '\n') out += "\\n";
    else if (c < 32 || c > 126) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

std::string to_text(const Expr& e) {
  switch (e.kind) {
    case Expr::number: return std::to_string(e.value);
    case Expr::name: return e.text;
    case Expr::string: return quote(e.text);
    case Expr::unary: return e.text + to_text(*e.args[0]);
    case Expr::address_of: return std::string(1, '&').append(to_text(*e.args[0]));
    case Expr::binary:
      // Each binary operation gets parentheses, so the text shows how the line was parsed: 1+2*3
      // prints as (1 + (2 * 3)).
      return std::string(1, '(').append(to_text(*e.args[0])).append(" ").append(e.text).append(" ").append(to_text(*e.args[1])).append(")");
    case Expr::index: return to_text(*e.args[0]) + "[" + to_text(*e.args[1]) + "]";
    case Expr::field: return to_text(*e.args[0]) + "." + e.text;
    case Expr::call: {
      std::string s = e.text + "(";
      for (size_t i = 0; i < e.args.size(); ++i) s += (i ? ", " : "") + to_text(*e.args[i]);
      return s + ")";
    }
  }
  return "?";
}

}  // namespace ornasm
