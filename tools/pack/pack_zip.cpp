// ornpack zip: a ZIP archive of resource files, to sit beside the player as
// "data.orn" or to be appended to a packaged player.
#include <minizip/zip.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pack_commands.h"

int ornpack::pack_zip(const std::vector<std::string>& args) {
  int argc = static_cast<int>(args.size());
  if (argc < 2) {
    std::fprintf(stderr, "ornpack zip: OUT.zip [MEMBER=]FILE...\n");
    return 2;
  }
  std::string out = args[0];
  zipFile zip = zipOpen64(out.c_str(), APPEND_STATUS_CREATE);
  if (!zip) {
    std::fprintf(stderr, "ornpack zip: cannot create %s\n", out.c_str());
    return 1;
  }
  bool ok = true;
  for (int k = 1; k < argc && ok; ++k) {
    const std::string& a = args[static_cast<size_t>(k)];
    size_t eq = a.find('=');
    std::string member = eq == std::string::npos ? a : a.substr(0, eq);
    std::string path = eq == std::string::npos ? a : a.substr(eq + 1);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      std::fprintf(stderr, "ornpack zip: cannot read %s\n", path.c_str());
      ok = false;
      break;
    }
    zip_fileinfo info{};
    ok = zipOpenNewFileInZip64(zip, member.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
    char buf[65536];
    for (size_t n; ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
      ok = zipWriteInFileInZip(zip, buf, static_cast<unsigned>(n)) == ZIP_OK;
    ok = !std::ferror(f) && ok;
    std::fclose(f);
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    if (!ok) std::fprintf(stderr, "ornpack zip: cannot add %s\n", path.c_str());
  }
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  if (!ok) std::remove(out.c_str());
  return ok ? 0 : 1;
}
