// The enemy's health bar and the helicopter's water tank. Both belong to missions that are not
// in the game yet, so a new flight has nothing of them to reset.

#include "gameplay/canvas_handler.h"

void canvas_handler::ResetHealth() {}
void canvas_handler::ResetWater() {}
