// A crash of the test program itself ends it at once with the exception code: under Wine the
// default handler would start a debugger and keep the process, and with it the test, waiting.
#include <windows.h>

#include <cstdio>

namespace e2e {
namespace {

LONG WINAPI EndAtOnce(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  fprintf(stderr, "the test program crashed: exception 0x%08lX\n", code);
  fflush(stderr);
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;
}

[[maybe_unused]] const LPTOP_LEVEL_EXCEPTION_FILTER kInstalled = SetUnhandledExceptionFilter(EndAtOnce);

}  // namespace
}  // namespace e2e
