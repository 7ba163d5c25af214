// ornasm SOURCE.s -o IMAGE    assemble a program image (and its symbols file)
// ornasm -d IMAGE [-o FILE]   disassemble an image into source
// Exit status: 0 done, 1 the work failed (a bad source or image, a file
// that cannot be read or written), 2 a bad command line.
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
#include "ornasm.h"

namespace {

constexpr const char* kUsage =
    "usage: ornasm SOURCE.s -o IMAGE\n"
    "       ornasm -d IMAGE [-o SOURCE.s]\n"
    "       ornasm --help | --version\n"
    "exit status: 0 done, 1 failed, 2 bad command line\n";

int usage() {
  std::cerr << kUsage;
  return 2;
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

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  bool disassemble = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-d") disassemble = true;
    else if (a == "-o" && i + 1 < argc) output = argv[++i];
    else if (a == "-h" || a == "--help") return std::cout << kUsage, 0;
    else if (a == "--version") return std::cout << "ornasm (" ORNQX_VERSION ")\nbuild " ORNQX_BUILD_ID "\n", 0;
    else if (!a.empty() && a[0] == '-') return usage();
    else if (input.empty()) input = a;
    else return usage();
  }
  if (input.empty() || (!disassemble && output.empty())) return usage();

  if (disassemble) {
    std::string bytes;
    if (!ornasm::read_whole_file(input, bytes)) {
      std::cerr << "ornasm: cannot read " << input << "\n";
      return 1;
    }
    ornasm::Image image;
    std::string err;
    if (!ornasm::parse_image_file(std::vector<uint8_t>(bytes.begin(), bytes.end()), image, err)) {
      std::cerr << "ornasm: " << input << ": " << err << "\n";
      return 1;
    }
    std::string text = ornasm::disassemble(image);
    if (output.empty()) {
      std::cout << text;
      return std::cout ? 0 : 1;
    }
    if (!write_file(output, text.data(), text.size())) {
      std::cerr << "ornasm: cannot write " << output << "\n";
      return 1;
    }
    return 0;
  }

  std::string source;
  if (!ornasm::read_whole_file(input, source)) {
    std::cerr << "ornasm: cannot read " << input << "\n";
    return 1;
  }
  ornasm::AssemblyResult r = ornasm::assemble(source, input);
  if (!r.ok()) {
    for (const auto& d : r.errors) std::cerr << d.text() << "\n";
    return 1;
  }
  std::vector<uint8_t> bytes = ornasm::image_file_bytes(r.image);
  if (!write_file(output, bytes.data(), bytes.size())) {
    std::cerr << "ornasm: cannot write " << output << "\n";
    return 1;
  }
  // The player's debugger reads the program's names from beside the image.
  const std::string symbols = ornasm::symbols_path(output);
  if (symbols != output && !write_file(symbols, r.symbols.data(), r.symbols.size())) {
    std::cerr << "ornasm: cannot write " << symbols << "\n";
    return 1;
  }
  return 0;
}
