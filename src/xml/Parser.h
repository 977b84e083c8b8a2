// XML 1.0 (fifth edition) with Namespaces in XML 1.0: a non-validating parser that builds
// the DOM of Dom.h in one pass. The internal DTD subset is parsed and checked; internal
// entities are expanded within limits; nothing outside the given bytes is ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "xml/Dom.h"
#include "xml/ParseError.h"

namespace xml {

// The work a parse did, in units that a hostile document drives up: for tests that bound it.
struct ParseWork {
  size_t charged = 0;  // charged against the expansion limit (see ParseOptions)
  size_t probes = 0;   // slots examined in the element-name table
  size_t namespaceProbes = 0;  // bindings and slots of the prefix table that lookups examined
};

struct ParseOptions {
  // XML requires one root element. Off, a document holding no element at all (only white
  // space, declarations, comments, processing instructions) parses to a document without one.
  bool requireRootElement = true;
  // Entities open inside one another at most.
  size_t maxEntityDepth = 32;
  // Work that declarations imply, in code units, over the whole parse: this many plus
  // entityExpansionFactor times the document's own length. Counted: the replacement text
  // that entity references bring in (in content, attribute values and defaults), the value of
  // a defaulted namespace declaration when it is first made a namespace name, and for every
  // element the name of each default that its attribute-list declarations give it (plus one).
  size_t entityExpansionBase = size_t(1) << 22;
  size_t entityExpansionFactor = 4;
  // When set, receives the parse's work, whether it succeeds or fails.
  ParseWork* work = nullptr;
};

// The largest document the parser takes, in bytes (sizes of names and character data are
// 31-bit); a larger one fails as DocumentTooLarge.
inline constexpr size_t kMaxDocumentBytes = size_t(INT32_MAX) - 16;

struct ParseResult {
  std::unique_ptr<Document> document;  // null on failure
  std::optional<ParseError> error;     // set on failure
};

// An empty buffer for the bytes of a document file of `size` bytes, as Parse reads it best: with
// room for the zero byte that Parse puts after UTF-16 text, which it reads where it lies, so that
// the bytes are never moved; a large one in large pages where the system has them (os/LargeMemory.h),
// which makes filling it and releasing it with the document a matter of few page faults.
std::string DocumentBuffer(size_t size);

// Parses a whole document given as the bytes of a file. The encoding follows the byte-order
// mark (UTF-16 in either order; a UTF-8 mark is skipped), else the XML declaration, else
// UTF-8. Supported: UTF-8, UTF-16, ISO-8859-1, US-ASCII, windows-1252, and the system's code
// pages that CodePageNames.h names (decoded by the system before the markup scan).
ParseResult Parse(std::string bytes, const ParseOptions& options = {});

}  // namespace xml
