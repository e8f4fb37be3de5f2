/*
 * Turns a file's bytes into readable text and passes it to the caller's sink in runs of at most
 * 4096 bytes. Decoded pieces arrive in order and are appended to a buffer on the stack of
 * fileText. The last run leaves only when that buffer is destroyed, so sink and context must stay
 * usable until fileText returns.
 */
#include "file_text.h"

#include <cstdio>

#include "control_bytes.h"
#include "name_pieces.h"

namespace web {

namespace {

constexpr unsigned char kCarriageReturn = '\r';
constexpr unsigned char kLineFeed = '\n';

// Gathers the text in a small buffer, handed on when full and at the end.
class TextOut {
 public:
  TextOut(TextSink sink, void* context) : sink_(sink), context_(context) {}
  ~TextOut() { flush(); }
  void put(const char* text, int32_t count) {
    // Flushing first keeps each put whole within one run: with 4094 bytes held, a 4-byte escape
    // opens the next run. count must not exceed kCapacity.
    if (length_ + count > kCapacity) flush();
    for (int32_t i = 0; i < count; ++i) buffer_[length_++] = static_cast<unsigned char>(text[i]);
  }
  void escape(unsigned char byte) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    put(text, 4);
  }

 private:
  static constexpr int32_t kCapacity = 4096;
  // The sink gets a pointer into buffer_, which later text overwrites, so it must copy what it
  // keeps.
  void flush() {
    if (length_ > 0) sink_(buffer_, length_, context_);
    length_ = 0;
  }
  TextSink sink_;
  void* context_;
  unsigned char buffer_[kCapacity] = {};
  int32_t length_ = 0;
};

}  // namespace

void fileText(const unsigned char* bytes, int32_t size, TextSink sink, void* context) {
  TextOut out(sink, context);
  bool afterCarriageReturn = false;
  d88::forEachNamePiece(
      reinterpret_cast<const char*>(bytes), size, true, [&](const d88::NamePiece& piece) {
        // Taken before the flag is replaced below: CR LF LF gives two line ends, as the first LF
        // clears it.
        const bool lineFeedAfterReturn = afterCarriageReturn && piece.byte == kLineFeed &&
                                         piece.kind == d88::NamePiece::Kind::Ascii;
        afterCarriageReturn =
            piece.kind == d88::NamePiece::Kind::Ascii && piece.byte == kCarriageReturn;
        switch (piece.kind) {
          case d88::NamePiece::Kind::Ascii: {
            if (lineFeedAfterReturn) return;  // CR LF is one line end
            const char byte = static_cast<char>(piece.byte);
            if (piece.byte == kCarriageReturn || piece.byte == kLineFeed) {
              out.put("\n", 1);
            } else if (host::isControlByte(piece.byte)) {
              out.escape(piece.byte);
            } else {
              out.put(&byte, 1);
            }
            return;
          }
          case d88::NamePiece::Kind::Character: out.put(piece.utf8, piece.utf8Length); return;
          case d88::NamePiece::Kind::Undecodable:
          case d88::NamePiece::Kind::Undecoded: out.escape(piece.byte); return;
        }
      });
}

}  // namespace web
