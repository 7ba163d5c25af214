// State of the subsystem that keeps scroll planes.
#pragma once

namespace ornqx {

struct Player;

struct Scrolls {
};

void stop_all_scrolls(Player& p);

}  // namespace ornqx
