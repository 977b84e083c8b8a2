/*
 * Asks a tab control of another process for its captions, rectangles and selection. A message that
 * carries a pointer needs memory the control can reach, so each such query makes a RemoteBuffer in
 * the control's process, passes its address through Send and copies the answer back. The buffer is
 * freed on return and also when a query throws.
 */
#include "RemoteTabControl.h"

#include <commctrl.h>

#include <cstring>
#include <stdexcept>

#include "ChildProcess.h"

namespace e2e {

namespace {

// A block of memory in another process, freed with its owner.
class RemoteBuffer {
 public:
  RemoteBuffer(HWND window, size_t size) : size_(size) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process_) throw std::runtime_error("OpenProcess: " + SystemErrorText(GetLastError()));
    address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    // The destructor does not run when a constructor throws, so the process handle is closed here;
    // the error code is taken first because CloseHandle may change it.
    if (!address_) {
      const DWORD error = GetLastError();
      CloseHandle(process_);
      throw std::runtime_error("VirtualAllocEx: " + SystemErrorText(error));
    }
  }
  ~RemoteBuffer() {
    VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  char* Address() const { return static_cast<char*>(address_); }
  void Write(size_t offset, const void* data, size_t size) {
    check(offset + size <= size_ && WriteProcessMemory(process_, Address() + offset, data, size, nullptr),
          "WriteProcessMemory");
  }
  void Read(size_t offset, void* data, size_t size) const {
    check(offset + size <= size_ && ReadProcessMemory(process_, Address() + offset, data, size, nullptr),
          "ReadProcessMemory");
  }

 private:
  static void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + SystemErrorText(GetLastError()));
  }
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  size_t size_;
};

// The control's answer comes back through result, so an answer of 0 stays distinct from a timeout
// or a hung window, which throws.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) {
    throw std::runtime_error("tab control does not answer");
  }
  return static_cast<LRESULT>(result);
}

}  // namespace

std::vector<std::string> TabCaptions(HWND tabControl) {
  constexpr size_t kTextCapacity = 1024;
  // One block holds the structure at offset 0 and the text right behind it. The structure is
  // copied byte for byte, so both processes must lay out TCITEMA alike.
  RemoteBuffer remote(tabControl, sizeof(TCITEMA) + kTextCapacity);
  const int count = static_cast<int>(Send(tabControl, TCM_GETITEMCOUNT, 0, 0));
  std::vector<std::string> captions;
  for (int i = 0; i < count; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = remote.Address() + sizeof(TCITEMA);
    item.cchTextMax = kTextCapacity;
    remote.Write(0, &item, sizeof item);
    const char nothing = '\0';
    // Empties the text buffer, so that the caption of the tab before cannot be taken for this
    // one's.
    remote.Write(sizeof(TCITEMA), &nothing, 1);
    if (!Send(tabControl, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(remote.Address()))) {
      throw std::runtime_error("TCM_GETITEM failed for tab " + std::to_string(i));
    }
    std::string text(kTextCapacity, '\0');
    remote.Read(sizeof(TCITEMA), text.data(), kTextCapacity);
    // Cuts the 1024 bytes at the first null: "Data" leaves 4.
    text.resize(strnlen(text.c_str(), kTextCapacity));
    captions.push_back(text);
  }
  return captions;
}

RECT TabItemRect(HWND tabControl, int index) {
  RemoteBuffer remote(tabControl, sizeof(RECT));
  RECT rect{};
  if (!Send(tabControl, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(remote.Address()))) {
    throw std::runtime_error("TCM_GETITEMRECT failed for tab " + std::to_string(index));
  }
  remote.Read(0, &rect, sizeof rect);
  return rect;
}

RECT PageArea(HWND tabControl) {
  RemoteBuffer remote(tabControl, sizeof(RECT));
  RECT rect{};
  GetClientRect(tabControl, &rect);
  // TCM_ADJUSTRECT reads the rectangle as well as changing it, so the client area must be in place
  // first. FALSE asks for the page area inside that rectangle, not the reverse.
  remote.Write(0, &rect, sizeof rect);
  Send(tabControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(remote.Address()));
  remote.Read(0, &rect, sizeof rect);
  return rect;
}

// Gives -1 when no tab is selected.
int SelectedTab(HWND tabControl) { return static_cast<int>(Send(tabControl, TCM_GETCURSEL, 0, 0)); }

}  // namespace e2e
