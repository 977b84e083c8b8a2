// The calling thread's messages, handled as a message loop would while a test waits.
#pragma once

#include <windows.h>

#include <chrono>

namespace win_test {

// Handles every message waiting in the thread's queue.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Handles messages until done() holds; false when it does not within 5 seconds.
template <class Done>
bool PumpUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (Pump(); !done(); Pump()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Sleep(5);
  }
  return true;
}

}  // namespace win_test
