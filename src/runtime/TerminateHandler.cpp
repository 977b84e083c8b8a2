// The C++ runtime's default terminate handler, in place of libstdc++'s verbose one, which
// prints the uncaught exception's type name to stderr. A GUI program has no stderr to read,
// and the verbose handler brings the C++ name demangler and the C library's printf into the
// executable (about 70 KB of its 290 KB). Linked into Quenlith.exe as an object file of its
// own so that the linker takes this definition and leaves libstdc++'s out.
//
// It ends the process as the verbose handler does after its message. It stands only until
// TApplication::Initialize installs the program's own handler, and wherever a handler is reset
// to the default.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
