// Reading and answering a system message box (a "#32770" dialog) of another process.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct MessageBoxButton {
  int id;
  std::string text;
};

struct MessageBoxContent {
  std::string caption;
  std::string text;
  bool hasIcon = false;          // the icon static holds an icon
  // Which standard icon the screen shows there ("error", "warning", "information",
  // "question"), empty when none or not asked for; read from the pixels, so only reliable
  // while no other window covers the box.
  std::string icon;
  std::vector<MessageBoxButton> buttons;  // the visible buttons, in Z order
  RECT rect{};                   // on the screen
  HWND owner = nullptr;          // the window that owns the box, if any
};

bool IsMessageBox(HWND window);

enum class IconCheck { Skip, FromScreen };

// The box's texts and buttons; nullopt when the window is not a message box (any more).
std::optional<MessageBoxContent> ReadMessageBox(HWND box, IconCheck iconCheck = IconCheck::Skip);

// Clicks the button with the given ID, as a mouse click on it would.
void PressButton(HWND box, int id);

// Sends a key press to the box's focused control, as the keyboard would.
void PressKeyIn(HWND box, UINT virtualKey);

}  // namespace e2e
