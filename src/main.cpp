// ornqx: runs a program image. `ornqx [OPTIONS] IMAGE [ARGUMENT ...]`: the
// options end at the image, so everything after it reaches the program as
// its own arguments. A packaged player runs the image appended to itself;
// its options end at its first argument that is not one of them.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "build_id.h"
#include "platform/settings.h"
#include "render/screen.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "runtime/startup.h"

namespace {

using ornqx::SettingKey;

class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string) const override {
    return "Usage: ornqx [OPTIONS] IMAGE [ARGUMENT ...]\n\n" + app->get_description() + "\n";
  }
  std::string make_description(const CLI::App*) const override { return ""; }
};

const char* option_name(SettingKey key) {
  for (const ornqx::SettingName& n : ornqx::kSettingNames)
    if (n.key == key) return n.option;
  return "";
}

// An option with a value, read through the same checks as its variable.
void add_setting(CLI::App& app, ornqx::Settings& s, SettingKey key, const char* value_name, const char* help) {
  const std::string name = option_name(key);
  app.add_option_function<std::string>(name, [&s, key, name](const std::string& v) { s.set(key, name, v); }, help)
      ->type_name(value_name);
}

// The index of the first argument past the player's options: the image (or,
// in a packaged player, the program's first argument). A "--" there is
// dropped, so an image whose name starts with '-' can still be given.
size_t end_of_options(const CLI::App& app, std::vector<std::string>& args, bool packaged) {
  size_t i = 1;
  while (i < args.size()) {
    const std::string& a = args[i];
    if (a == "--") {
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    if (a.size() < 2 || a[0] != '-') break;
    const size_t equals = a.find('=');
    const CLI::Option* option = app.get_option_no_throw(a.substr(0, equals));
    if (!option && packaged) break;  // the game's own option
    const bool takes_value = option && option->get_items_expected_min() > 0;
    i += takes_value && equals == std::string::npos ? 2 : 1;
  }
  return std::min(i, args.size());
}

}  // namespace

int main(int argc, char** argv) {
  ornqx::Settings settings;
  settings.read_environment();
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("ornqx");

  CLI::App app{"Runs an ornqx program image. Every option may also be given as an ORNQX_* environment\n"
               "variable (--max-frames as ORNQX_MAX_FRAMES); an option wins over its variable.",
               "ornqx"};
  app.formatter(std::make_shared<UsageFormatter>());
  app.set_version_flag("--version", std::string(ORNQX_VERSION "\nbuild ") + ORNQX_BUILD_ID);
  app.add_flag_callback("--fullscreen", [&] { settings.fullscreen = true; }, "start in full screen (Alt+Enter toggles it)");
  add_setting(app, settings, SettingKey::scale, "N", "window scale factor, 1 to 16 (default: the largest that fits, at most 3)");
  app.add_flag_callback("--aspect", [&] { settings.aspect = true; }, "show 320 x 200-style modes stretched to 4:3");
  app.add_flag_callback("--no-splash", [&] { settings.splash = false; }, "skip the start-up splash");
  app.add_flag_callback("--headless", [&] { settings.headless = true; }, "no window; the clock is virtual unless --clock real");
  add_setting(app, settings, SettingKey::clock, "virtual|real", "virtual: time passes only when the player waits");
  add_setting(app, settings, SettingKey::max_frames, "N", "end the run normally after N frames (0: no limit)");
  add_setting(app, settings, SettingKey::capture, "DIR", "write every presented frame as DIR/frameNNNNN.png");
  add_setting(app, settings, SettingKey::capture_frames, "N,N,...", "capture only these frames (1 = the first)");
  add_setting(app, settings, SettingKey::input, "FILE", "scripted input, one event a line: FRAME EVENT ARGS");
  add_setting(app, settings, SettingKey::audio, "none|disk:FILE", "no audio device, or the mixed sound written to FILE");
  add_setting(app, settings, SettingKey::trace, "builtins,instructions", "one line per built-in call or instruction on standard error");
  add_setting(app, settings, SettingKey::watchdog, "SECONDS", "end a frame whose processes run this long (0: never)");
  add_setting(app, settings, SettingKey::files, "game|any", "any: the file built-ins may reach outside the game's folder");
  add_setting(app, settings, SettingKey::save_state, "FRAME:FILE", "save the game's state to FILE at the end of that frame");
  add_setting(app, settings, SettingKey::load_state, "FILE", "start from the state saved in FILE (the image given as usual)");
  app.footer("Exit status: the program's own (its exit built-in), else 26; 0 after --help or --version.\n"
             "Hot keys: Alt+Enter full screen, Ctrl+Alt+P snapshot, Alt+X or Ctrl+Esc quit,\n"
             "Ctrl+F5 save state, Ctrl+F9 load state, Ctrl+F7 choose the state slot.");

  const bool packaged = ornqx::is_packaged_player(argv[0]);
  const size_t options_end = end_of_options(app, args, packaged);
  std::vector<std::string> options(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(options_end));
  std::vector<const char*> option_argv;
  for (const std::string& o : options) option_argv.push_back(o.c_str());
  try {
    app.parse(static_cast<int>(option_argv.size()), option_argv.data());
  } catch (const CLI::Success& done) {
    return app.exit(done);  // --help or --version, on standard output
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "ornqx: %s (ornqx --help lists the options)\n", e.what());
    return ornqx::kExitStatus;
  }
  settings.derive();

  // Argument 0, then the image and the program's arguments as given.
  std::vector<std::string> program_args{args[0]};
  program_args.insert(program_args.end(), args.begin() + static_cast<std::ptrdiff_t>(options_end), args.end());

  ornqx::Player player;
  try {
    return ornqx::player_main(player, settings, std::move(program_args));
  } catch (const ornqx::PlayerExit& done) {
    ornqx::restore_desktop_mode(player);
    ornqx::restore_start_directory(player);
    return done.status;
  }
}
