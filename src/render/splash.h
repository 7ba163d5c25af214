// The start-up splash: our own 320 x 200 true-colour picture, drawn by code
// (a dusk sky, a striped sun, a perspective floor grid and the player's
// name), shown for five seconds when the first video mode opens.
#pragma once
#include <cstdint>

namespace ornqx {

inline constexpr int kSplashW = 320, kSplashH = 200;

// Draws the splash into rgb (kSplashW * kSplashH pixels, 0xRRGGBB).
void draw_splash(uint32_t* rgb);

}  // namespace ornqx
