// The wording of the demo notice (entry 256 of the text table).
#include "render/texts.h"

#include "runtime/player.h"

namespace ornqx {

namespace {
// Shown when the player carries no message 91 of its own.
constexpr std::string_view kDemoNoticeFallback = "DEMO VERSION";
}  // namespace

std::string_view demo_notice_text(const Player&) { return kDemoNoticeFallback; }

}  // namespace ornqx
