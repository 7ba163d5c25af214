// ornqx: runs a program image. `ornqx [OPTIONS] IMAGE [ARGUMENT ...]`: the
// options end at the image, so everything after it reaches the program as
// its own arguments. A packaged player runs the image appended to itself;
// its options end at its first argument that is not one of them.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "build_id.h"
#include "platform/hot_keys.h"
#include "platform/settings.h"
#include "platform/settings_file.h"
#include "render/screen.h"
#include "replay/session.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "runtime/startup.h"

namespace {

class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string) const override {
    return "Usage: ornqx [OPTIONS] IMAGE [ARGUMENT ...]\n\n" + app->get_description() + "\n";
  }
  std::string make_description(const CLI::App*) const override { return ""; }
};

// One option per setting, read through the same checks as its variable: a
// flag stands for its setting's flag text, an option with a value for the
// value given.
void add_setting_option(CLI::App& app, ornqx::Settings& s, const ornqx::SettingSpec& entry) {
  if (!entry.value_name) {
    app.add_flag_callback(entry.option, [&s, &entry] { entry.read(s, entry.option, entry.flag_text); }, entry.help);
    return;
  }
  app.add_option_function<std::string>(entry.option, [&s, &entry](const std::string& v) { entry.read(s, entry.option, v); },
                                       entry.help)
      ->type_name(entry.value_name);
}

// The hot keys with their default keys, for the help's footer.
std::string hot_key_help() {
  std::string text = "Hot keys (the settings file binds them again):\n";
  for (const ornqx::HotKeySpec& entry : ornqx::hot_key_specs()) {
    std::string keys;
    for (const char* key : entry.default_keys)
      if (key) keys += (keys.empty() ? "" : " or ") + std::string(key);
    constexpr size_t kKeysWidth = 32;
    text += "  " + keys + std::string(keys.size() < kKeysWidth ? kKeysWidth - keys.size() : 1, ' ') + entry.help + "\n";
  }
  return text + "  Ctrl+Escape                     end the run (always)";
}

// The player's command line: --help, --version and the settings' options.
void describe_command_line(CLI::App& app, ornqx::Settings& settings) {
  app.description("Runs an ornqx program image. Every option may also be given as an ORNQX_* environment\n"
                  "variable (--max-frames as ORNQX_MAX_FRAMES); an option wins over its variable.");
  app.name("ornqx");
  app.formatter(std::make_shared<UsageFormatter>());
  app.set_version_flag("--version", std::string(ORNQX_VERSION "\nbuild ") + ORNQX_BUILD_ID);
  for (const ornqx::SettingSpec& entry : ornqx::setting_specs()) add_setting_option(app, settings, entry);
  app.footer("Exit status: the program's own (its exit built-in), else 26; 0 after --help or --version.\n" +
             hot_key_help());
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

// Reads the options before the image; a status to end with at once after
// --help, --version or a bad command line, or -1 to go on.
int parse_options(CLI::App& app, const std::vector<std::string>& options) {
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
  return -1;
}

// Runs the program; the one place a PlayerExit is caught.
int run_player(const ornqx::Settings& settings, std::vector<std::string> program_args) {
  ornqx::Player player;
  try {
    const int status = ornqx::player_main(player, settings, std::move(program_args));
    ornqx::finish_session(player, status);
    return status;
  } catch (const ornqx::PlayerExit& done) {
    ornqx::restore_desktop_mode(player);
    ornqx::restore_start_directory(player);
    ornqx::finish_session(player, done.status);
    return done.status;
  }
}

// The settings files, then the variables: the options, read next, win.
void read_files_and_environment(ornqx::Settings& settings, const std::string& game_path) {
  for (const std::string& path : ornqx::settings_file_paths(game_path)) ornqx::read_settings_file(settings, path);
  settings.read_environment();
}

}  // namespace

int main(int argc, char** argv) {
  ornqx::Settings settings;
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("ornqx");

  CLI::App app;
  describe_command_line(app, settings);
  const std::string packaged_game = ornqx::packaged_game_path(argv[0]);
  const size_t options_end = end_of_options(app, args, !packaged_game.empty());
  const auto image_at = args.begin() + static_cast<std::ptrdiff_t>(options_end);
  // A game's own settings.toml sits beside the packaged game, or the image.
  const std::string game_path = !packaged_game.empty() ? packaged_game : image_at != args.end() ? *image_at : "";
  read_files_and_environment(settings, game_path);
  if (const int status = parse_options(app, {args.begin(), image_at}); status >= 0) return status;
  settings.derive();

  // Argument 0, then the image and the program's arguments as given.
  std::vector<std::string> program_args{args[0]};
  program_args.insert(program_args.end(), image_at, args.end());
  return run_player(settings, std::move(program_args));
}
