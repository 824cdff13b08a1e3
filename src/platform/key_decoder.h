#pragma once
// Turns the bytes that a terminal sends for keys into the PC key codes of the program: one code
// for an ordinary key, 0 and the scan code for an extended key. A pure state machine: it never
// reads; the console feeds it bytes and tells it when the input has gone quiet.

#include <array>
#include <deque>
#include <span>
#include <string>

#include "platform/text_encoding.h"

namespace morvalix {

/// What one byte (or one timeout) gave.
enum class DecodeOutcome {
  Key,       // one or more PC codes are ready (more bytes may still be pending)
  NeedMore,  // the bytes so far begin a key; wait for more (or for the timeout)
  NotAKey,   // the byte was taken and gives no key (the LF of CR LF)
};

/// The PC codes that a step of decoding delivers, in order.
struct DecodedKeys {
  DecodeOutcome outcome = DecodeOutcome::NotAKey;
  std::array<int, 6> codes{};
  int count = 0;

  /// The codes delivered (only of a result that is kept: a span into a temporary would dangle).
  std::span<const int> Codes() const& { return {codes.data(), static_cast<std::size_t>(count)}; }
  std::span<const int> Codes() const&& = delete;
};

/// The decoder of key bytes: escape sequences, UTF-8 characters, Enter from CR, LF or CR LF. A
/// typed character beyond ASCII becomes, for code page 437 text, the byte of code page 437 that
/// shows it (an unserved key when it has none); for UTF-8 text, its Unicode value, so that every
/// character can be typed (a C1 control, U+0080..U+009F, is an unserved key there).
class KeyDecoder {
 public:
  /// Sets the encoding of the text that typed characters go into (code page 437 at first).
  void SetTextEncoding(TextEncoding encoding) { encoding_ = encoding; }
  /// Takes the next byte from the terminal or the stream.
  DecodedKeys Feed(unsigned char byte);
  /// Says that no byte followed within the wait (on a terminal, 50 ms) or that the input has
  /// ended: a lone ESC becomes Esc, an unfinished sequence one unserved key.
  DecodedKeys Timeout();
  /// True when no sequence is pending, so the next byte may be awaited without a time limit.
  bool Idle() const { return state_ == State::Ground && !after_cr_; }
  /// Forgets any pending sequence.
  void Reset();

 private:
  enum class State { Ground, Escape, Csi, CsiBracket, Ss3, Utf8 };

  void Ground(unsigned char byte, DecodedKeys& out);
  void Step(unsigned char byte, DecodedKeys& out);
  // A byte inside an escape sequence: one more of its parameters when `continues`, else its
  // final byte, or a byte that breaks it off.
  void SequenceByte(unsigned char byte, bool continues, DecodedKeys& out);
  void FinishSequence(DecodedKeys& out);
  void FinishUtf8(DecodedKeys& out);

  TextEncoding encoding_ = TextEncoding::Cp437;
  State state_ = State::Ground;
  bool after_cr_ = false;
  std::string sequence_;    // the escape sequence so far, ESC included
  bool overlong_ = false;   // the sequence passed the longest one kept
  char32_t character_ = 0;  // the UTF-8 character so far
  int continuation_left_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;  // the allowed range of the next continuation byte
};

/// The scan code of a complete escape sequence (ESC included), modifiers ignored; key::Unknown
/// when the table names no key for it.
int ScanCodeOfSequence(std::string_view sequence);

/// Takes the first Ctrl+C (the code 3 of an ordinary key, never a scan code) out of the decoded
/// `keys`, together with every key before it; true when there was one.
bool TakeCtrlC(std::deque<int>& keys);

}  // namespace morvalix
