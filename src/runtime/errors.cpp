#include "runtime/errors.h"

#include <cstdio>

#include "runtime/builtin.h"
#include "runtime/player.h"
#include "runtime/startup.h"

namespace ornqx {

namespace {

struct Meaning {
  int n;
  const char* text;
};

// Our own short wording for every error number the player raises.
constexpr Meaning kMeanings[] = {
    {1, "not enough memory"},
    {2, "no room for another process"},
    {3, "evaluation stack too deep"},
    {100, "not enough memory"},
    {101, "bad key number"},
    {102, "palette file not found"},
    {103, "not a palette file"},
    {104, "too many graphic files loaded"},
    {105, "file not found"},
    {106, "not a graphic collection file"},
    {107, "bad scroll window number"},
    {108, "bad region number"},
    {109, "bad graphic file number"},
    {110, "bad graphic code"},
    {111, "graphic file not loaded"},
    {112, "scroll graphics not found"},
    {113, "too many fonts loaded"},
    {114, "font file not found"},
    {115, "not a font file"},
    {116, "bad font number"},
    {117, "bad text alignment"},
    {118, "too many texts on screen"},
    {119, "bad text number"},
    {120, "region outside the screen"},
    {121, "graphic not found"},
    {122, "memory area not allowed for writing"},
    {123, "cannot create the file"},
    {124, "could not write the whole file"},
    {125, "memory area not allowed for reading"},
    {127, "could not read the whole file"},
    {128, "sound file not found"},
    {130, "animation file not found"},
    {131, "bad mode 7 window number"},
    {132, "mode 7 graphics not found"},
    {133, "bad control point number"},
    {134, "bad joystick button or axis"},
    {136, "bad graphic for this operation"},
    {137, "collision not possible in mode 7"},
    {138, "bad graphic information kind"},
    {139, "region check not possible in mode 7"},
    {140, "text longer than its string variable"},
    {143, "graphic file not found"},
    {144, "not a graphic file"},
    {146, "empty window region"},
    {147, "bad animation file"},
    {151, "bad path cell size"},
    {152, "bad path map"},
    {153, "bad graphic size"},
    {154, "bad colour number"},
    {155, "centre outside the graphic"},
    {156, "object outside the world"},
    {158, "bad texture size"},
    {159, "world file not found"},
    {161, "flag not found in the world"},
    {164, "not a string variable"},
    {166, "bad file mode"},
    {167, "song file not found"},
    {169, "too many files open"},
    {170, "bad file handle"},
    {171, "value outside -1000..1000 for asin or acos"},
    {172, "too many drawings"},
    {173, "bad drawing kind"},
    {174, "bad opacity"},
    {175, "bad drawing handle"},
    {179, "too many memory blocks"},
    {180, "not a memory block"},
    {181, "bad memory block size"},
    {182, "memory area not allowed"},
    {183, "the palette is forced"},
    {168, "too many ignored errors"},
    {200, "bad file contents"},
};

[[noreturn]] void leave(const char* line) {
  std::fprintf(stderr, "%s\n", line);
  std::fflush(stderr);
  throw PlayerExit{kExitStatus};
}

// "(in NAME at ip X)": the built-in running, or the process.
void where(Player& p, char* out, size_t size) {
  if (p.errors.in_builtin && p.errors.v_function >= 0 && p.errors.v_function < kBuiltinCount)
    std::snprintf(out, size, "in %s at ip %d", builtin_info(p.errors.v_function).name, p.vm.ip);
  else
    std::snprintf(out, size, "in process %d at ip %d", p.vm.id, p.vm.ip);
}

}  // namespace

const char* error_meaning(int n) {
  for (const Meaning& m : kMeanings)
    if (m.n == n) return m.text;
  return "run-time error";
}

void e(Player& p, int n) { e_with(p, n, error_meaning(n)); }

void e_with(Player& p, int n, const char* meaning) {
  Errors& er = p.errors;
  if (er.v_function == -1) return;  // painting the mouse pointer never stops the player
  for (int i = 0; i < er.nomitidos; i++)
    if (er.omitidos[i] == n) return;
  if (er.ignore_errors) return;
  char at[96], line[256];
  where(p, at, sizeof at);
  std::snprintf(line, sizeof line, "ornqx: error %d: %s (%s)", n, meaning, at);
  leave(line);
}

void exer(Player& p, int n) {
  char at[96], line[256];
  where(p, at, sizeof at);
  std::snprintf(line, sizeof line, "ornqx: error %d: %s (%s)", n, error_meaning(n), at);
  leave(line);
}

void fatal(Player& p, const char* what) {
  char at[96], line[384];
  where(p, at, sizeof at);
  std::snprintf(line, sizeof line, "ornqx: error: %s (%s)", what, at);
  leave(line);
}

}  // namespace ornqx
