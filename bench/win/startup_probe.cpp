// Times programs from the call that starts them to their main window's first paint, in paired
// rounds: each round starts every program once, beginning with a different one each round, so
// that a drift of the machine meets all of them alike, and compares the first program with each
// other one within the round.
//
//   startup_probe RUNS TIMEOUT_MS LABEL EXE ARGUMENTS [LABEL EXE ARGUMENTS ...]
//
// The first paint is taken as reached when the main window is visible, its thread answers a
// sent message (its start-up work is done, also work done after showing, as notepad loads its
// file) and neither it nor a window inside it waits for WM_PAINT. One round that is not counted
// comes first, so that every program starts from files already read once.
//
// Prints one line per program: label, median, minimum and maximum in milliseconds, runs,
// failed runs; then one line per other program: "ratio", the first program's label, the
// other's label, the median, minimum and maximum of the first one's time over the other's in
// the same round, and the number of rounds in which both came up (all tab-separated; "-" for
// a figure that no run gave).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/StartWatch.h"

namespace {

struct Program {
  std::string label;
  e2e::LaunchRequest request;
  std::vector<std::optional<double>> times;  // one per counted round; none when it failed
};

// Milliseconds to the first paint, or none when the window did not come (or, as happens to a
// Wine process under load, the process could not be started).
std::optional<double> TimeOneStart(const e2e::LaunchRequest& request, e2e::Milliseconds timeout) try {
  const auto start = std::chrono::steady_clock::now();
  e2e::ChildProcess process(request);
  const e2e::StartOutcome outcome = e2e::WatchStart(process, timeout);
  const auto painted = std::chrono::steady_clock::now();
  if (!outcome.mainWindow) {
    fprintf(stderr, "%s: %s\n", request.commandLine.c_str(), outcome.failure.c_str());
    return std::nullopt;
  }
  PostMessageA(outcome.mainWindow, WM_CLOSE, 0, 0);
  process.WaitForExit(e2e::Milliseconds(10000));
  return std::chrono::duration<double, std::milli>(painted - start).count();
} catch (const std::exception& error) {
  fprintf(stderr, "%s\n", error.what());
  return std::nullopt;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "median<TAB>min<TAB>max", or dashes for no values.
std::string Figures(const std::vector<double>& values, const char* format) {
  if (values.empty()) return "-\t-\t-";
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  char text[96];
  snprintf(text, sizeof text, format, Median(values), *low, *high);
  return text;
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
    programs.push_back({argv[i], {argv[i + 1], commandLine, WORD{SW_SHOWNORMAL}, "", {}}, {}});
  }
  const size_t count = programs.size();
  for (int round = -1; round < runs; ++round) {
    const size_t first = round < 0 ? 0 : static_cast<size_t>(round) % count;
    for (size_t k = 0; k < count; ++k) {
      Program& program = programs[(first + k) % count];
      const std::optional<double> time = TimeOneStart(program.request, timeout);
      if (round >= 0) program.times.push_back(time);
    }
  }
  for (const Program& program : programs) {
    std::vector<double> times;
    for (const auto& time : program.times)
      if (time) times.push_back(*time);
    printf("%s\t%s\t%d\t%d\n", program.label.c_str(), Figures(times, "%.1f\t%.1f\t%.1f").c_str(), runs,
           runs - static_cast<int>(times.size()));
  }
  const Program& measured = programs[0];
  for (size_t other = 1; other < count; ++other) {
    std::vector<double> ratios;
    for (int round = 0; round < runs; ++round) {
      const auto& a = measured.times[round];
      const auto& b = programs[other].times[round];
      if (a && b && *b > 0) ratios.push_back(*a / *b);
    }
    printf("ratio\t%s\t%s\t%s\t%zu\n", measured.label.c_str(), programs[other].label.c_str(),
           Figures(ratios, "%.3f\t%.3f\t%.3f").c_str(), ratios.size());
  }
  return 0;
}
