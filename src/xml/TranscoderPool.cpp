#include "xml/TranscoderPool.h"

#include <atomic>

#include "xml/ByteStructure.h"

namespace xml::detail {

namespace {

// The kept transcoders, one slot per code page, claimed by the first parse that needs it. The
// parser's own decoders take the Windows numbers of their code pages.
class Pool {
 public:
  constexpr Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() {
    for (Slot& s : slots_) delete s.kept.exchange(nullptr);
  }

  CodePageTranscoder* Take(unsigned codePage) {
    Slot* s = SlotOf(codePage);
    return s != nullptr ? s->kept.exchange(nullptr) : nullptr;
  }
  // Keeps t; a transcoder that another thread gave back meanwhile is dropped.
  void GiveBack(unsigned codePage, CodePageTranscoder* t) {
    Slot* s = SlotOf(codePage);
    if (s == nullptr) {
      delete t;
      return;
    }
    delete s->kept.exchange(t);
  }

 private:
  struct Slot {
    std::atomic<unsigned> codePage{0};  // 0 while unclaimed
    std::atomic<CodePageTranscoder*> kept{nullptr};
  };
  // More than the code pages that names stand for (CodePageNames.cpp).
  static constexpr size_t kSlots = 64;

  Slot* SlotOf(unsigned codePage) {
    for (Slot& s : slots_) {
      unsigned claimed = s.codePage.load(std::memory_order_acquire);
      if (claimed == 0 && s.codePage.compare_exchange_strong(claimed, codePage)) return &s;
      if (claimed == codePage) return &s;
    }
    return nullptr;
  }

  Slot slots_[kSlots];
};

Pool gPool;

unsigned PoolKey(Encoding encoding, unsigned codePage) {
  if (encoding == Encoding::Latin1) return 28591;
  if (encoding == Encoding::Windows1252) return 1252;
  return codePage;
}

}  // namespace

void GiveBackTranscoder::operator()(CodePageTranscoder* transcoder) const { gPool.GiveBack(codePage, transcoder); }

PooledTranscoder TakeTranscoder(Encoding encoding, unsigned codePage) {
  const unsigned key = PoolKey(encoding, codePage);
  CodePageTranscoder* kept = gPool.Take(key);
  if (kept == nullptr) {
    auto decoder = encoding == Encoding::CodePage ? os::OpenCodePageDecoder(codePage) : OwnDecoder(encoding);
    kept = CodePageTranscoder::Open(std::move(decoder), CheckedStructure(codePage)).release();
  }
  return PooledTranscoder(kept, GiveBackTranscoder{key});
}

}  // namespace xml::detail
