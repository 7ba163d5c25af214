// ornqx: runs a program image. `ornqx [image] [argument ...]`; a packaged
// player runs the image appended to itself.
#include "render/screen.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "runtime/startup.h"

int main(int argc, char** argv) {
  ornqx::Player player;
  try {
    return ornqx::player_main(player, argc, argv);
  } catch (const ornqx::PlayerExit& done) {
    ornqx::restore_desktop_mode(player);
    ornqx::restore_start_directory(player);
    return done.status;
  }
}
