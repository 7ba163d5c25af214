// The assembler's working state, shared by its stages: reading the source
// (source.cpp), declarations and layout (layout.cpp), emission of plain
// instructions (emit.cpp) and the structured layer (structured.cpp).
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "expr.h"
#include "ornasm.h"
#include "tables.h"

namespace ornasm {

struct Loc {
  std::string file;
  int line = 0;
  int order = 0;  // the line's place in reading order, includes read where they stand
};

struct Symbol {
  enum Kind { constant, label, global, local, process, reserved };
  Kind kind = constant;
  ExprPtr expr;               // constant: its definition
  int64_t value = 0;          // label / process entry / global address / local slot
  bool resolved = false;      // label and process addresses become known while emitting
  bool evaluating = false;    // guards recursive constants
  bool predefined = false;    // a named constant of every program: a declaration may replace it
  int words = 1;              // element count of arrays
  bool is_string = false;     // string variable (value = address of its text)
  const ReservedGlobal* reserved_info = nullptr;
  int block = -1;             // process: its block
  Loc loc;
};

// A variable declaration: .global, .string, .local, .private.
struct VarDecl {
  std::string name;
  ExprPtr size;                // null = scalar (or taken from the values)
  bool has_size = false;
  std::vector<ExprPtr> values;
  bool is_string = false;
  Loc loc;
};

// One line of a block that produces words: an instruction, a structured
// statement, a label or a data directive.
struct Stmt {
  enum Kind { label, instruction, structured, data };
  Kind kind = instruction;
  std::string head;            // label name, mnemonic, keyword or directive
  std::shared_ptr<TokenReader> rest;
  Loc loc;
};

struct Param {
  ExprPtr target;
  Loc loc;
};

// The main program or one process / function-kind process.
struct Block {
  std::string name;            // empty for the main program
  bool is_function = false;
  bool is_main = false;
  Loc loc;
  std::vector<Param> params;
  ExprPtr type_expr;
  int32_t type_code = 0;
  std::vector<VarDecl> privates;
  std::unordered_map<std::string, Symbol> locals;  // private variables by name
  int param_privates = 0;      // implicit privates bound to parameters (first private words)
  int private_words = 0;
  std::vector<Stmt> stmts;
  int32_t entry = 0;
};

struct Fixup {
  size_t position;
  ExprPtr expr;
  int block;
  Loc loc;
};

// Structured layer: an open if / while / loop.
struct Control {
  enum Kind { if_, while_, loop_ };
  Kind kind;
  std::string next_label;      // if: the false branch; while/loop: the top
  std::string end_label;
  bool has_else = false;
  Loc loc;
  // while with a comparison: the loop is tested at its bottom, by the
  // opposite comparison jumping back to the body's first instruction.
  ExprPtr bottom_test;
  std::string body_label;
};

class Assembler {
 public:
  explicit Assembler(const FileReader& reader) : reader_(reader) {}
  AssemblyResult run(const std::string& source, const std::string& file_name);
  void define_predefined_names();
  void assemble_read_source();
  std::vector<Diagnostic> errors_in_source_order() const;
  void export_image(AssemblyResult& result) const;

 private:
  // source.cpp: lines, blocks and declarations.
  void read_source(const std::string& text, const std::string& file_name, int depth);
  void scan_line(const std::string& line, const Loc& loc);
  void directive(const std::string& name, TokenReader& r, const Loc& loc);
  void flags_directive(TokenReader& r, const Loc& loc);
  void header_directive(TokenReader& r, const Loc& loc);
  void variables_directive(const std::string& name, TokenReader& r, const Loc& loc);
  void set_directive(TokenReader& r, const Loc& loc);
  void open_block(TokenReader& r, bool is_function, const Loc& loc);
  std::vector<VarDecl> parse_vars(TokenReader& r, bool is_string, const Loc& loc);
  void define(const std::string& name, Symbol sym, int block);
  std::string scoped(const std::string& name, int block) const;

  // layout.cpp: addresses, slots, type codes.
  void layout();
  void place_globals();
  void place_locals();
  void assign_types();
  void write_var(const VarDecl& d, int64_t at, int block);
  int var_words(const VarDecl& d, int block, int& elements);
  void finish();
  void write_globals();
  void write_string_variable(const VarDecl& d, const Symbol& s);
  void write_template();
  void write_start_values();
  void apply_fixups();
  bool write_header(int64_t image_len);
  int64_t constant_now(const ExprPtr& e, int block, const char* what);

  // emit.cpp: evaluation and plain instructions.
  const Symbol* lookup(const std::string& name, int block) const;
  Symbol* lookup_mut(const std::string& name, int block);
  std::optional<int64_t> eval(const Expr& e, int block);
  std::optional<int64_t> eval_name(const Expr& e, int block);
  std::optional<int64_t> eval_address_of(const Expr& e, int block);
  std::optional<int64_t> eval_index(const Expr& e, int block);
  std::optional<int64_t> eval_field(const Expr& e, int block);
  int64_t element_offset(const Expr& index, int count, int stride, int block, const std::string& name);
  void emit_word(int64_t v);
  void emit_value(const ExprPtr& e, int block);
  void emit_op(int code, std::vector<ExprPtr> operands, int block);
  void set_word(size_t at, int64_t v);
  void define_label_here(const std::string& name, int block);
  void emit_block(int b);
  void emit_start_code(Block& blk, int b);
  void emit_statement(Stmt& s, int b);
  void emit_instruction(Stmt& s, int b);
  void emit_data(Stmt& s, int b);
  int32_t string_address(const std::string& text);
  void place_strings();

  // structured.cpp: the structured layer.
  void structured(Stmt& s, int b);
  const Control& innermost_loop(const std::string& statement) const;
  void structured_let(TokenReader& r, int b);
  void structured_call(TokenReader& r, int b);
  void open_if_or_while(Stmt& s, int b);
  void next_branch(Stmt& s, int b);
  void close_control(TokenReader& r, int b);
  void gen_value(const ExprPtr& e, int b);
  void gen_name_value(const ExprPtr& e, int b);
  void gen_element_value(const ExprPtr& e, int b);
  void gen_binary_value(const Expr& e, int b);
  void gen_address(const ExprPtr& e, int b);
  void gen_call(const Expr& call, int b, bool keep_value);
  void gen_assign(const ExprPtr& target, const std::string& op, const ExprPtr& value, int b);
  bool is_static(const Expr& e, int b) const;
  int64_t field_offset(const Expr& field, int b);
  int64_t foreign_slot(const Expr& field, int b) const;
  bool is_stringish(const Expr& e, int b) const;
  std::string new_label();
  void gen_push(const ExprPtr& e, int b);

  void error(const Loc& loc, const std::string& msg);

  // symbols_file.cpp: the symbols file written beside the image.
  void mark_line(const Loc& loc) { line_marks_.push_back({cursor_, loc}); }
  std::string symbols_text() const;

  const FileReader& reader_;
  std::vector<Diagnostic> errors_;
  std::vector<int> error_order_;  // each error's Loc::order, to list them in source order
  std::vector<Diagnostic> warnings_;
  int lines_read_ = 0;
  Loc here_;                   // the line being worked on
  std::vector<Block> blocks_;  // [0] is the main program
  int current_block_ = 0;
  std::unordered_map<std::string, Symbol> symbols_;
  std::vector<std::string> symbol_order_;  // globals in declaration order
  std::vector<VarDecl> globals_, public_locals_;
  struct SetDirective {
    ExprPtr address;
    std::vector<ExprPtr> values;
    Loc loc;
  };
  std::vector<SetDirective> sets_;
  std::map<int, std::pair<ExprPtr, Loc>> header_overrides_;
  ExprPtr flags_expr_, max_processes_expr_, main_type_expr_, stub_selector_expr_;
  Loc flags_loc_, max_processes_loc_, main_type_loc_, stub_selector_loc_;
  bool raw_ = false;
  std::array<int32_t, 10> header_{};
  uint8_t stub_selector_ = 0x6A;
  int public_len_ = 0, private_len_ = 0;
  int64_t template_address_ = 0, code_start_ = 0, globals_end_ = 0;

  std::vector<int32_t> mem_;
  size_t cursor_ = 0;
  size_t extent_ = 0;          // one past the highest word written
  std::vector<Fixup> fixups_;
  std::vector<std::string> pool_order_;
  std::unordered_map<std::string, int64_t> pool_;
  bool pool_placed_ = false;
  std::vector<Control> control_;
  int label_counter_ = 0;
  int eval_depth_ = 0;
  int last_op_ = -1;           // code of the last instruction emitted in the block
  bool label_at_end_ = false;  // a label points past the last instruction
  size_t last_push_ = 0;       // where the structured layer's last push_const/2/3 starts
  int last_push_count_ = 0;    // its number of values; 0 = the last instruction was no push
  // Where each source line's code starts (a line that emits nothing shares
  // the address of the next).
  std::vector<std::pair<size_t, Loc>> line_marks_;
};

constexpr int64_t max_image_words = 1 << 24;  // 64 MB: far beyond any real program

}  // namespace ornasm
