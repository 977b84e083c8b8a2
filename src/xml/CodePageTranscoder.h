// A document in an 8-bit encoding (one of the system's code pages, ISO-8859-1 or
// windows-1252) turned into UTF-8 once, before the markup scan. ASCII runs are copied as they
// stand; every other character is decoded by the decoder (os/CodePageDecoder.h), and its
// answer for a character of one or two bytes is kept for the rest of the document: the
// decoder is asked once per distinct character, and a long document costs a table look-up
// per character. Longer characters go to it a stretch at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "os/CodePageDecoder.h"
#include "xml/ByteStructure.h"

namespace xml::detail {

class CodePageTranscoder {
 public:
  CodePageTranscoder(const CodePageTranscoder&) = delete;  // rows_ points into the object
  CodePageTranscoder& operator=(const CodePageTranscoder&) = delete;

  // Over a decoder of the system's (os::OpenCodePageDecoder) or the parser's own. Null when
  // there is no decoder, or when it does not read the bytes 0x00 to 0x7F as ASCII (markup
  // would then not be what it looks like). With a structure, the bytes of every character are
  // checked against it before the decoder sees them, and the decoder must read each as one
  // character.
  static std::unique_ptr<CodePageTranscoder> Open(std::unique_ptr<os::CodePageDecoder> decoder,
                                                  const ByteStructure* structure = nullptr);

  // Appends the UTF-8 form of bytes to out. Gives the offset of the first byte that starts no
  // valid character, out then ending with the form of the bytes before it; npos when every
  // byte is valid. A byte that continues a character is never read on its own, even when it
  // equals an ASCII character (0x5C ends several Shift_JIS characters).
  size_t AppendUtf8(std::string_view bytes, std::string& out);
  // The same, with each byte that starts no valid character shown as U+FFFD: for messages.
  void AppendUtf8Shown(std::string_view bytes, std::string& out);

  // The UTF-8 form of bytes written at out, room bytes long, and a zero byte after it, for a
  // short text whose characters are all of one or two bytes and valid: gives its length. npos
  // (what out holds then is no text) for any other, which AppendUtf8 reads, and when the form
  // might not fit with sixteen bytes to spare: it surely does in as many bytes as the text has,
  // twice as many more as it has from 0x80 up, and sixteen.
  size_t DecodeShort(std::string_view bytes, char* out, size_t room);

 private:
  CodePageTranscoder(std::unique_ptr<os::CodePageDecoder> decoder, const ByteStructure* structure)
      : decoder_(std::move(decoder)), structure_(structure) {
    rows_.fill(&noAnswers_);
  }

  // A kept answer: a character's UTF-8 bytes (the first in the low byte) and their number in
  // the top byte; kUnknown before the system is asked, kNoCharacter when the bytes are not
  // one character of at most three UTF-8 bytes on their own.
  static constexpr uint32_t kUnknown = 0, kNoCharacter = 1;
  static constexpr size_t kSpare = 16;  // bytes of room past the text, which groups of bytes are written into
  static constexpr size_t kBlock = 64 * 1024;   // input bytes given room in out at once
  static constexpr size_t kStretch = 4 * 1024;  // input bytes given to the system at once
  static constexpr size_t kShortText = 4 * 1024;  // input bytes given room before they are counted
  // Where a decoding stopped (the next byte to read, where its form goes) and why: at the end
  // of its block; at a byte from 0x80 up that finds too little room for the worst case of the
  // rest (the room was not counted); at bytes that start no character under the structure; at
  // the `length` bytes of a character that the structure gives and no kept answer covers; at
  // any other character that no kept answer covers.
  enum class Stop { BlockEnd, Room, Invalid, Single, Rare };
  struct Cursor {
    const unsigned char* p;
    char* o;
    size_t length = 0;
  };
  // Decodes from at up to blockEnd, in the text [begin, end), into the room up to limit, while
  // every character is ASCII or has a kept answer, and moves at to where it stopped; with
  // counted, the room is known to cover the worst case of the block.
  Stop DecodeKept(Cursor& at, const unsigned char* blockEnd, const unsigned char* begin, const unsigned char* end,
                  const char* limit, bool counted);
  uint32_t Ask(const unsigned char* p, size_t n);
  uint32_t Pair(unsigned char lead, unsigned char trail);
  // The kept answer for the two bytes at p, asked for when there is none yet.
  uint32_t KeptPair(const unsigned char* p);
  // Characters that the kept answers do not cover (three or four bytes, as in GB18030 and
  // EUC-JP, or more than one unit), and invalid bytes. Gives how many bytes from p were
  // decoded into out, 0 when the bytes at p start no valid character.
  size_t DecodeRare(const unsigned char* p, const unsigned char* end, std::string& out);
  // [p, e) by the system, appended as UTF-8; gives e - p, or 0 (out unchanged) when invalid,
  // or when single is set and the bytes are not exactly one character.
  size_t DecodeRun(const unsigned char* p, const unsigned char* e, std::string& out, bool single = false);

  std::unique_ptr<os::CodePageDecoder> decoder_;
  const ByteStructure* structure_;
  // By the byte itself, for a look-up without an offset: those below 0x80 are not used.
  std::array<uint32_t, 256> singles_{};
  std::array<std::unique_ptr<std::array<uint32_t, 256>>, 128> pairs_;  // by lead byte, made on first use
  // The rows of pairs_ to read, noAnswers_ for a lead byte that has none yet: one look-up a pair.
  std::array<const std::array<uint32_t, 256>*, 256> rows_;  // by the byte itself, as singles_
  const std::array<uint32_t, 256> noAnswers_{};
  // Set when a stretch of bytes failed as a whole: its characters are then taken one by one.
  const unsigned char* stretchFailedUntil_ = nullptr;
  std::u16string units_;
};

}  // namespace xml::detail
