// One transcoder per 8-bit encoding for the whole process, with the answers it has kept: a
// parse takes it and gives it back, so that the system's converter is opened and its answers
// gathered once, not on every parse. Safe to use from several threads: a transcoder that one
// thread holds is not in the pool, and another thread meanwhile makes one of its own.
#pragma once

#include <memory>

#include "xml/CodePageTranscoder.h"
#include "xml/Encoding.h"

namespace xml::detail {

struct GiveBackTranscoder {
  unsigned codePage;
  void operator()(CodePageTranscoder* transcoder) const;
};
using PooledTranscoder = std::unique_ptr<CodePageTranscoder, GiveBackTranscoder>;

// The transcoder of ISO-8859-1 or windows-1252 (the parser's own decoders) or of a system code
// page (Encoding::CodePage, codePage in Windows numbering); null when the system cannot
// convert the code page.
PooledTranscoder TakeTranscoder(Encoding encoding, unsigned codePage);

}  // namespace xml::detail
