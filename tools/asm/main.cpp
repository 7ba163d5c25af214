// ornasm SOURCE.s -o IMAGE    assemble a program image (and its symbols file)
// ornasm -d IMAGE [-o FILE]   disassemble an image into source
// Exit status: 0 done, 1 the work failed (a bad source or image, a file
// that cannot be read or written), 2 a bad command line. Warnings alone
// (texts the code page cannot hold) still give an image and status 0.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "build_id.h"
#include "command_line.h"
#include "ornasm.h"

namespace {

constexpr const char* kUsage =
    "usage: ornasm SOURCE.s -o IMAGE\n"
    "       ornasm -d IMAGE [-o SOURCE.s]\n"
    "       ornasm --help | --version\n"
    "Sources are UTF-8; texts are stored in code page 437. Options take their value as\n"
    "-o VALUE, --output VALUE or --output=VALUE.\n";

int usage(const std::string& fault = {}) {
  if (!fault.empty()) std::cerr << "ornasm: " << fault << "\n";
  std::cerr << kUsage << toolcli::kExitStatusHelp;
  return toolcli::kBadCommandLine;
}

// Written to a fresh temporary file beside the target and renamed into place,
// so that a failed run never leaves half an image under the final name.
bool write_file(const std::string& path, const void* data, size_t size) {
  auto slash = path.rfind('/');
  std::string tmpl = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".ornasm-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // mkstemp makes the file private; give it the usual permissions.
  bool ok = done == size && ::fchmod(fd, 0644) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(name.data(), path.c_str()) != 0) {
    ::unlink(name.data());
    return false;
  }
  return true;
}

// ornasm -d: the image at `input` as source, on standard output or into `output`.
int disassemble_file(const std::string& input, const std::string& output) {
  std::string bytes;
  if (!ornasm::read_whole_file(input, bytes)) {
    std::cerr << "ornasm: cannot read " << input << "\n";
    return toolcli::kFailed;
  }
  ornasm::Image image;
  std::string err;
  if (!ornasm::parse_image_file(std::vector<uint8_t>(bytes.begin(), bytes.end()), image, err)) {
    std::cerr << "ornasm: " << input << ": " << err << "\n";
    return toolcli::kFailed;
  }
  std::string text = ornasm::disassemble(image);
  if (output.empty()) {
    std::cout << text;
    return std::cout ? toolcli::kDone : toolcli::kFailed;
  }
  if (!write_file(output, text.data(), text.size())) {
    std::cerr << "ornasm: cannot write " << output << "\n";
    return toolcli::kFailed;
  }
  return toolcli::kDone;
}

// ornasm SOURCE -o IMAGE: the image, and beside it the symbols file the
// player's debugger reads the program's names from.
int assemble_file(const std::string& input, const std::string& output) {
  std::string source;
  if (!ornasm::read_whole_file(input, source)) {
    std::cerr << "ornasm: cannot read " << input << "\n";
    return toolcli::kFailed;
  }
  ornasm::AssemblyResult r = ornasm::assemble(source, input);
  for (const auto& d : r.warnings) std::cerr << d.text() << "\n";
  for (const auto& d : r.errors) std::cerr << d.text() << "\n";
  if (!r.ok()) return toolcli::kFailed;
  std::vector<uint8_t> bytes = ornasm::image_file_bytes(r.image);
  if (!write_file(output, bytes.data(), bytes.size())) {
    std::cerr << "ornasm: cannot write " << output << "\n";
    return toolcli::kFailed;
  }
  const std::string symbols = ornasm::symbols_path(output);
  if (symbols != output && !write_file(symbols, r.symbols.data(), r.symbols.size())) {
    std::cerr << "ornasm: cannot write " << symbols << "\n";
    return toolcli::kFailed;
  }
  return toolcli::kDone;
}

}  // namespace

int main(int argc, char** argv) {
  toolcli::CommandLine cl;
  if (!cl.parse({argv + 1, argv + argc}, {{"--disassemble", false, "-d"}, {"--help", false, "-h"}, {"--version", false},
                                          toolcli::kOutput}))
    return usage(cl.error());
  if (cl.has("--help")) return std::cout << kUsage << toolcli::kExitStatusHelp, toolcli::kDone;
  if (cl.has("--version")) return std::cout << "ornasm (" ORNQX_VERSION ")\nbuild " ORNQX_BUILD_ID "\n", toolcli::kDone;
  const bool disassemble = cl.has("--disassemble");
  const std::string output = cl.value(toolcli::kOutput.name).value_or("");
  if (cl.positional().size() != 1 || (!disassemble && output.empty())) return usage();
  const std::string& input = cl.positional()[0];
  return disassemble ? disassemble_file(input, output) : assemble_file(input, output);
}
