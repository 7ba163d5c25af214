// The wording of the demo notice (entry 256 of the text table): message 91
// of the program texts block the player carries, or our own wording.
#include "render/texts.h"

#include "runtime/player.h"
#include "runtime/texts_block.h"

namespace ornqx {

namespace {
constexpr int kDemoMessage = 91;
// Shown when the player carries no message 91 of its own.
constexpr std::string_view kDemoNoticeFallback = "DEMO VERSION";
}  // namespace

std::string_view demo_notice_text(const Player& p) {
  const char* t = program_text(p.files.program_texts, kDemoMessage);
  return t && *t ? std::string_view(t) : kDemoNoticeFallback;
}

}  // namespace ornqx
