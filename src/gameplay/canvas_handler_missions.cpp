// Mission counters and the mission list. The missions themselves arrive with the mission flow;
// until then no mission runs, so there is no counter to clear, no distance to watch and no list
// to close.

#include "gameplay/canvas_handler.h"

void canvas_handler::DeActiveInMissionCounter() {}
void canvas_handler::InMissionDistanceCounter() {}
void canvas_handler::CloseMissionsPanel() {}
