#include "xml/TranscoderPool.h"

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
    for (TranscoderSlot& s : slots_)
      if (!s.held.load(std::memory_order_acquire)) delete s.kept;
  }

  // The slot of the code page, claimed when none has it yet; null when all are taken.
  TranscoderSlot* SlotOf(unsigned codePage) {
    for (TranscoderSlot& s : slots_) {
      unsigned claimed = s.codePage.load(std::memory_order_acquire);
      if (claimed == 0 && s.codePage.compare_exchange_strong(claimed, codePage)) return &s;
      if (claimed == codePage) return &s;
    }
    return nullptr;
  }

 private:
  // More than the code pages that names stand for (CodePageNames.cpp).
  static constexpr size_t kSlots = 64;
  TranscoderSlot slots_[kSlots];
};

Pool gPool;

unsigned PoolKey(Encoding encoding, unsigned codePage) {
  if (encoding == Encoding::Latin1) return 28591;
  if (encoding == Encoding::Windows1252) return 1252;
  return codePage;
}

}  // namespace

void GiveBackTranscoder::operator()(CodePageTranscoder* transcoder) const {
  if (slot == nullptr) {
    delete transcoder;
    return;
  }
  // The holder alone writes the kept transcoder, and lets go of it after.
  slot->kept = transcoder;
  slot->held.store(false, std::memory_order_release);
}

PooledTranscoder TakeTranscoder(Encoding encoding, unsigned codePage) {
  TranscoderSlot* slot = gPool.SlotOf(PoolKey(encoding, codePage));
  // One read-modify-write a parse: the exchange that makes this thread the slot's holder.
  if (slot != nullptr && slot->held.exchange(true, std::memory_order_acquire)) slot = nullptr;
  CodePageTranscoder* kept = slot != nullptr ? slot->kept : nullptr;
  if (kept == nullptr) {
    auto decoder = encoding == Encoding::CodePage ? os::OpenCodePageDecoder(codePage) : OwnDecoder(encoding);
    kept = CodePageTranscoder::Open(std::move(decoder), CheckedStructure(codePage)).release();
    // Nothing to give back: the slot is let go of at once.
    if (kept == nullptr && slot != nullptr) slot->held.store(false, std::memory_order_release);
  }
  return PooledTranscoder(kept, GiveBackTranscoder{slot});
}

}  // namespace xml::detail
