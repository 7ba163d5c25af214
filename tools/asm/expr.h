// Expressions of ornasm source: operands of instructions, initial values,
// and the right-hand sides of the structured layer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lexer.h"

namespace ornasm {

struct Expr;
using ExprPtr = std::shared_ptr<const Expr>;

struct Expr {
  enum Kind { number, name, string, unary, binary, index, field, call, address_of };
  Kind kind = number;
  int64_t value = 0;          // number
  std::string text;           // name, field name, string bytes, operator
  std::vector<ExprPtr> args;  // operands; for index: base, subscript; call: callee args
};

ExprPtr make_number(int64_t v);
ExprPtr make_name(std::string n);
ExprPtr make_operation(Expr::Kind kind, std::string op, std::vector<ExprPtr> args);

// Reads tokens of one line, from a cursor.
class TokenReader {
 public:
  explicit TokenReader(std::vector<Token> t) : toks_(std::move(t)) {}
  const Token& peek(int ahead = 0) const;
  Token next();
  bool at_end() const { return peek().kind == Tok::end; }
  bool is_punct(const char* p, int ahead = 0) const;
  bool accept(const char* p);
  void expect(const char* p);
  std::string expect_ident(const char* what);
  ExprPtr expression();                // full infix expression
  std::vector<ExprPtr> expression_list();  // comma-separated, possibly empty
  void expect_end();

 private:
  ExprPtr binary(int level);
  ExprPtr unary_expr();
  ExprPtr postfix();
  ExprPtr primary();
  std::vector<Token> toks_;
  size_t pos_ = 0;
  int depth_ = 0;  // nesting, bounded so that no line can exhaust the stack
};

// Source text of an expression, for messages and the disassembler.
std::string to_text(const Expr& e);

}  // namespace ornasm
