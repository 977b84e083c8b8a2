// One transcoder per 8-bit encoding for the whole process, with the answers it has kept: a
// parse takes it and gives it back, so that the system's converter is opened and its answers
// gathered once, not on every parse. Safe to use from several threads: while one thread holds
// the kept transcoder of an encoding, another makes one of its own, dropped when it is done.
#pragma once

#include <atomic>
#include <memory>

#include "xml/CodePageTranscoder.h"
#include "xml/Encoding.h"

namespace xml::detail {

// The place of an encoding's kept transcoder, and whether a thread holds it.
struct TranscoderSlot {
  std::atomic<unsigned> codePage{0};  // 0 while unclaimed
  std::atomic<bool> held{false};
  CodePageTranscoder* kept = nullptr;  // read and written by the holder alone
};

struct GiveBackTranscoder {
  TranscoderSlot* slot;  // null when the transcoder is not the slot's to keep
  void operator()(CodePageTranscoder* transcoder) const;
};
using PooledTranscoder = std::unique_ptr<CodePageTranscoder, GiveBackTranscoder>;

// The transcoder of ISO-8859-1 or windows-1252 (the parser's own decoders) or of a system code
// page (Encoding::CodePage, codePage in Windows numbering); null when the system cannot
// convert the code page.
PooledTranscoder TakeTranscoder(Encoding encoding, unsigned codePage);

}  // namespace xml::detail
