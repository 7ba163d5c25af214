// ornpack zip: a ZIP archive of resource files, to sit beside the player as
// "data.orn" or to be appended to a packaged player.
//
// Member dates: each member carries its file's modification time, as
// archivers do. For reproducible archives, the environment variable
// SOURCE_DATE_EPOCH (seconds since 1970, the convention of reproducible
// builds) gives every member that one date instead, read in UTC so that the
// bytes do not depend on the time zone. Dates outside what a ZIP entry can
// hold (1980 to 2107) are clamped to its first or last day.
#include <minizip/zip.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "pack_commands.h"

namespace ornpack {

namespace {

constexpr int kFirstZipYear = 1980;
constexpr int kLastZipYear = 2107;

// The date fixed by SOURCE_DATE_EPOCH; none when it is not set. A value
// that is no number is a bad setting, not a reason to fail the archive.
std::optional<time_t> fixed_date() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (*end || errno || v < 0) {
    std::fprintf(stderr, "ornpack zip: warning: SOURCE_DATE_EPOCH=\"%s\" is no number of seconds; using the files' dates\n", text);
    return std::nullopt;
  }
  return static_cast<time_t>(v);
}

tm_zip zip_date(const std::tm& t) {
  tm_zip z{};
  if (t.tm_year + 1900 < kFirstZipYear) {
    z.tm_year = kFirstZipYear, z.tm_mon = 0, z.tm_mday = 1;
  } else if (t.tm_year + 1900 > kLastZipYear) {
    z.tm_year = kLastZipYear, z.tm_mon = 11, z.tm_mday = 31, z.tm_hour = 23, z.tm_min = 59, z.tm_sec = 58;
  } else {
    z.tm_year = static_cast<unsigned>(t.tm_year + 1900);
    z.tm_mon = static_cast<unsigned>(t.tm_mon);
    z.tm_mday = static_cast<unsigned>(t.tm_mday);
    z.tm_hour = static_cast<unsigned>(t.tm_hour);
    z.tm_min = static_cast<unsigned>(t.tm_min);
    z.tm_sec = static_cast<unsigned>(t.tm_sec);
  }
  return z;
}

// The date of a member read from `file` (open, for fstat).
tm_zip member_date(FILE* file, const std::optional<time_t>& fixed) {
  std::tm t{};
  if (fixed) {
    gmtime_r(&*fixed, &t);
    return zip_date(t);
  }
  struct stat st {};
  time_t when = fstat(fileno(file), &st) == 0 ? st.st_mtime : std::time(nullptr);
  localtime_r(&when, &t);
  return zip_date(t);
}

}  // namespace

int pack_zip(const std::vector<std::string>& args) {
  const std::string usage = "usage: ornpack zip [MEMBER=]FILE... -o OUT.zip";
  toolcli::CommandLine cl;
  if (!read_args("zip", args, {}, usage, cl)) return toolcli::kBadCommandLine;
  const std::string out = cl.take_output(0);
  if (out.empty() || cl.positional().empty()) return usage_error("zip", usage);
  const std::optional<time_t> fixed = fixed_date();
  zipFile zip = zipOpen64(out.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return failure("zip", "cannot create " + out);
  bool ok = true;
  for (const std::string& a : cl.positional()) {
    size_t eq = a.find('=');
    std::string member = eq == std::string::npos ? a : a.substr(0, eq);
    std::string path = eq == std::string::npos ? a : a.substr(eq + 1);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      failure("zip", "cannot read " + path);
      ok = false;
      break;
    }
    zip_fileinfo info{};
    info.tmz_date = member_date(f, fixed);
    ok = zipOpenNewFileInZip64(zip, member.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
    char buf[65536];
    for (size_t n; ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
      ok = zipWriteInFileInZip(zip, buf, static_cast<unsigned>(n)) == ZIP_OK;
    ok = !std::ferror(f) && ok;
    std::fclose(f);
    ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    if (!ok) {
      failure("zip", "cannot add " + path);
      break;
    }
  }
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  if (!ok) std::remove(out.c_str());
  return ok ? toolcli::kDone : toolcli::kFailed;
}

}  // namespace ornpack
