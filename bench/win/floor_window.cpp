// The smallest window program: what any program's start-up to first paint costs under Wine.
#include "FloorWindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  return ShowAndRun(CreateFloorWindow(instance, WS_OVERLAPPEDWINDOW), show);
}
