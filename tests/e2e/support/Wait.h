// Bounded polling: the harness never sleeps for a fixed time, it asks until an answer comes.
#pragma once

#include <windows.h>

#include <chrono>

namespace e2e {

using Milliseconds = std::chrono::milliseconds;

// Calls probe until it returns something that tests true, or until timeout has passed; returns
// the last result. The pause between calls is 1 ms, then 2 ms: fine enough to time a start-up,
// coarse enough not to keep the wineserver busy.
template <class Probe>
auto WaitUntil(Probe probe, Milliseconds timeout) -> decltype(probe()) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  DWORD pause = 1;
  for (;;) {
    auto result = probe();
    if (result || std::chrono::steady_clock::now() >= deadline) return result;
    Sleep(pause);
    pause = 2;
  }
}

}  // namespace e2e
