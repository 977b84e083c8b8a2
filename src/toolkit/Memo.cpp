#include "toolkit/Memo.h"

#include <climits>
#include <new>

#include "os/CodePage.h"
#include "os/MemoFile.h"
#include "rtl/Exception.h"

namespace toolkit {
namespace {

// A buffer of the local heap, the kind an edit control takes over with EM_SETHANDLE.
class LocalBuffer {
 public:
  explicit LocalBuffer(size_t bytes) : handle_(LocalAlloc(LMEM_MOVEABLE, bytes)) {}
  ~LocalBuffer() {
    if (handle_ != nullptr) LocalFree(handle_);
  }
  LocalBuffer(const LocalBuffer&) = delete;
  LocalBuffer& operator=(const LocalBuffer&) = delete;
  HLOCAL get() const noexcept { return handle_; }
  HLOCAL release() noexcept {
    const HLOCAL handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  HLOCAL handle_;
};

[[noreturn]] void ThrowCapacity() { throw rtl::Exception("Text exceeds memo capacity"); }

// The control asks for a display context for every line that it lays out. With a private one
// it keeps it instead of fetching one from the cache each time, which under Wine costs a
// server round trip per line (a text fills 1.1 to 1.3 times as fast); what it shows is the
// same. Set on the class, where the system looks when a memo next asks for a context; only
// once there is a text to lay out, since making a context costs time at start-up. For every
// line the control also selects its font into the context and then the one that it found
// there, which is its own font once it has been left there: not the system's font, whose
// every selection under Wine asks the X server's resource database (see TFormFont).
void KeepDisplayContexts(HWND memo) {
  const ULONG_PTR classStyle = GetClassLongPtrW(memo, GCL_STYLE);
  if ((classStyle & CS_OWNDC) == 0) SetClassLongPtrW(memo, GCL_STYLE, classStyle | CS_OWNDC);
  if (const auto font = reinterpret_cast<HFONT>(SendMessageW(memo, WM_GETFONT, 0, 0))) {
    const HDC context = GetDC(memo);  // the memo's own, which keeps what is selected into it
    SelectObject(context, font);
    ReleaseDC(memo, context);
  }
}

// The longest 8-bit text the control is given: the conversion to its UTF-16 text counts in int.
constexpr size_t kMaxText = INT_MAX;

}  // namespace

TWinControl::TCreateParams TMemo::CreateParams() const {
  // No ES_AUTOHSCROLL: lines wrap at the control's width.
  return {L"Edit",
          WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_LEFT,
          WS_EX_CLIENTEDGE};
}

void TMemo::CreateWnd() {
  // No limit of its own (the default is 30000 characters), for typing as for loading.
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

void TMemo::SetText(std::string_view ansi) { ReplaceText(std::string(ansi)); }

void TMemo::LoadFromFile(std::u16string_view path) {
  os::MemoFileText file;
  try {
    file = os::ReadMemoFile(path, kMaxText);
  } catch (const std::bad_alloc&) {
    ThrowCapacity();
  }
  if (file.status == os::MemoFileText::Status::CannotOpen)
    throw rtl::Exception("Cannot open file " + os::SystemCodePage().FromUtf16(path));
  if (file.status == os::MemoFileText::Status::TooLong) ThrowCapacity();
  ReplaceText(std::move(file.text));
}

void TMemo::ReplaceText(std::string&& ansi) {
  if (ansi.size() > kMaxText) ThrowCapacity();
  KeepDisplayContexts(Handle());
  // The text is converted straight into a buffer that the control then takes over, so that
  // besides the control's text only the 8-bit text exists meanwhile.
  const int size = static_cast<int>(ansi.size());
  const int length = size == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  LocalBuffer text((static_cast<size_t>(length) + 1) * sizeof(wchar_t));
  if (text.get() == nullptr) ThrowCapacity();
  auto* characters = static_cast<wchar_t*>(LocalLock(text.get()));
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, characters, length);
  characters[length] = L'\0';
  LocalUnlock(text.get());
  std::string().swap(ansi);

  // The whole text in one step; the previous buffer stays ours until the new text is in.
  const auto previous = reinterpret_cast<HLOCAL>(SendMessageW(Handle(), EM_GETHANDLE, 0, 0));
  SendMessageW(Handle(), EM_SETHANDLE, reinterpret_cast<WPARAM>(text.get()), 0);
  if (SendMessageW(Handle(), WM_GETTEXTLENGTH, 0, 0) != length) {
    SendMessageW(Handle(), EM_SETHANDLE, reinterpret_cast<WPARAM>(previous), 0);
    ThrowCapacity();
  }
  text.release();  // the control's now
  LocalFree(previous);
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace toolkit
