// Quenlith: shows the descriptor and the data file that a host application hands over.
#include "F_Main.h"
#include "toolkit/Application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  toolkit::Application.Initialize();
  toolkit::Application.CreateForm(FormMain);
  toolkit::Application.Run();
  return 0;
}
