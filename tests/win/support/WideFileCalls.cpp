/*
 * Reroutes three file calls by overwriting entries of the executable's import table with wrappers.
 * Each wrapper adds to one shared list while the recording flag is set, then forwards its
 * arguments unchanged through the pointer that Redirect returned. Constructing a recorder empties
 * the list and sets the flag, and destroying one clears it, so recorders must not overlap.
 */
#include "WideFileCalls.h"

#include <windows.h>

#include <stdexcept>

namespace win_test {
namespace {

std::vector<WideFileCall> calls;
bool recording = false;

void Record(const char* function, const wchar_t* path) {
  // wchar_t has 16 bits on Windows, so the cast keeps every code unit.
  if (recording) calls.push_back({function, reinterpret_cast<const char16_t*>(path)});
}

using FindFirst = HANDLE(WINAPI*)(LPCWSTR, LPWIN32_FIND_DATAW);
using Create = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
using Delete = BOOL(WINAPI*)(LPCWSTR);

FindFirst systemFindFirst = nullptr;
Create systemCreate = nullptr;
Delete systemDelete = nullptr;

HANDLE WINAPI RecordedFindFirst(LPCWSTR path, LPWIN32_FIND_DATAW data) {
  Record("FindFirstFileW", path);
  return systemFindFirst(path, data);
}

HANDLE WINAPI RecordedCreate(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                             DWORD flags, HANDLE model) {
  // Noted before the call, so failed opens are listed too and recording cannot disturb the
  // last-error code.
  Record("CreateFileW", path);
  return systemCreate(path, access, share, security, disposition, flags, model);
}

BOOL WINAPI RecordedDelete(LPCWSTR path) {
  Record("DeleteFileW", path);
  return systemDelete(path);
}

// The import-table slot of this program that holds the system's function, or null.
void** ImportSlot(void* function) {
  // Null means the executable itself, so calls made from inside DLLs are not seen.
  auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name != 0;
       ++module) {
    for (auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk); slot->u1.Function != 0; ++slot) {
      // The loader has already written resolved addresses here, so slots are matched by address,
      // not by name.
      if (reinterpret_cast<void*>(slot->u1.Function) == function) return reinterpret_cast<void**>(&slot->u1.Function);
    }
  }
  return nullptr;
}

// Puts replacement into the slot of the system's function named name; returns that function.
template <class Function>
Function Redirect(const char* name, Function replacement) {
  auto* const system = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name));
  void** slot = system ? ImportSlot(system) : nullptr;
  if (slot == nullptr) throw std::runtime_error(std::string(name) + " is not in the program's import table");
  DWORD protection = 0;
  // The page may be read-only, in which case the write would fault.
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  *slot = reinterpret_cast<void*>(replacement);
  VirtualProtect(slot, sizeof *slot, protection, &protection);
  return reinterpret_cast<Function>(system);
}

}  // namespace

WideFileCalls::WideFileCalls() {
  // Redirecting twice would throw, because the slots no longer hold the system addresses being
  // searched for.
  if (systemFindFirst == nullptr) {  // the slots keep the recorders; they record only while one lives
    systemFindFirst = Redirect("FindFirstFileW", &RecordedFindFirst);
    systemCreate = Redirect("CreateFileW", &RecordedCreate);
    systemDelete = Redirect("DeleteFileW", &RecordedDelete);
  }
  calls.clear();
  recording = true;
}

WideFileCalls::~WideFileCalls() { recording = false; }

// Refers to the shared list, which the next recorder empties; copy it to keep it.
const std::vector<WideFileCall>& WideFileCalls::Calls() const { return calls; }

}  // namespace win_test
