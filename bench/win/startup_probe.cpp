// Times programs from the call that starts them to their main window's first paint, the
// programs taking turns run by run so that a drift of the machine meets all of them alike.
//
//   startup_probe RUNS TIMEOUT_MS LABEL EXE ARGUMENTS [LABEL EXE ARGUMENTS ...]
//
// The first paint is taken as reached when the main window is visible, its thread answers a
// sent message (its start-up work is done, also work done after showing, as notepad loads its
// file) and neither it nor a window inside it waits for WM_PAINT. Prints one line per program:
// label, median, minimum and maximum in milliseconds, runs, failed runs (tab-separated).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/StartWatch.h"

namespace {

struct Program {
  std::string label;
  e2e::LaunchRequest request;
  std::vector<double> times;
  int failures = 0;
};

// Milliseconds to the first paint, or a negative value when the window did not come.
double TimeOneStart(const e2e::LaunchRequest& request, e2e::Milliseconds timeout) {
  const auto start = std::chrono::steady_clock::now();
  e2e::ChildProcess process(request);
  const e2e::StartOutcome outcome = e2e::WatchStart(process, timeout);
  const auto painted = std::chrono::steady_clock::now();
  if (!outcome.mainWindow) {
    fprintf(stderr, "%s: %s\n", request.commandLine.c_str(), outcome.failure.c_str());
    return -1;
  }
  PostMessageA(outcome.mainWindow, WM_CLOSE, 0, 0);
  process.WaitForExit(e2e::Milliseconds(10000));
  return std::chrono::duration<double, std::milli>(painted - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || (argc - 3) % 3 != 0) {
    fprintf(stderr, "usage: startup_probe RUNS TIMEOUT_MS LABEL EXE ARGUMENTS [LABEL EXE ARGUMENTS ...]\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const e2e::Milliseconds timeout(atoi(argv[2]));
  std::vector<Program> programs;
  for (int i = 3; i + 2 < argc; i += 3) {
    std::string commandLine = '"' + std::string(argv[i + 1]) + '"';
    if (argv[i + 2][0] != '\0') commandLine.append(" ").append(argv[i + 2]);
    programs.push_back({argv[i], {argv[i + 1], commandLine, WORD{SW_SHOWNORMAL}, "", {}}, {}, 0});
  }
  for (int run = 0; run < runs; ++run) {
    for (Program& program : programs) {
      const double time = TimeOneStart(program.request, timeout);
      if (time < 0) {
        ++program.failures;
      } else {
        program.times.push_back(time);
      }
    }
  }
  for (const Program& program : programs) {
    if (program.times.empty()) {
      printf("%s\t-\t-\t-\t%d\t%d\n", program.label.c_str(), runs, program.failures);
      continue;
    }
    const auto [low, high] = std::minmax_element(program.times.begin(), program.times.end());
    printf("%s\t%.1f\t%.1f\t%.1f\t%d\t%d\n", program.label.c_str(), Median(program.times), *low, *high, runs,
           program.failures);
  }
  return 0;
}
