#include "platform/key_decoder.h"

#include <string_view>

#include "platform/console.h"
#include "platform/cp437.h"

namespace morvalix {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr std::size_t kLongestKept = 16;

struct SequenceKey {
  std::string_view bytes;
  int scan;
};

// Every escape sequence that names a key, in the form left after modifiers are dropped.
constexpr SequenceKey kSequences[] = {
    {"\x1b[A", key::Up},       // CursorUp
    {"\x1b[B", key::Down},     // CursorDown
    {"\x1b[C", key::Right},    // CursorRight
    {"\x1b[D", key::Left},     // CursorLeft
    {"\x1bOA", key::Up},       // CursorUp, application mode
    {"\x1bOB", key::Down},     // CursorDown, application mode
    {"\x1bOC", key::Right},    // CursorRight, application mode
    {"\x1bOD", key::Left},     // CursorLeft, application mode
    {"\x1b[H", key::Home},     // Home
    {"\x1bOH", key::Home},     // Home, application mode
    {"\x1b[1~", key::Home},    // Home, vt220
    {"\x1b[7~", key::Home},    // Home, rxvt
    {"\x1b[F", key::End},      // End
    {"\x1bOF", key::End},      // End, application mode
    {"\x1b[4~", key::End},     // End, vt220
    {"\x1b[8~", key::End},     // End, rxvt
    {"\x1b[2~", key::Insert},  // Insert
    {"\x1b[3~", key::Delete},  // Delete
    {"\x1b[5~", key::PgUp},    // PgUp
    {"\x1b[6~", key::PgDn},    // PgDn
    {"\x1bOP", key::F1},       // F1
    {"\x1bOQ", key::F2},       // F2
    {"\x1bOR", key::F3},       // F3
    {"\x1bOS", key::F4},       // F4
    {"\x1b[11~", key::F1},     // F1, vt220
    {"\x1b[12~", key::F2},     // F2, vt220
    {"\x1b[13~", key::F3},     // F3, vt220
    {"\x1b[14~", key::F4},     // F4, vt220
    {"\x1b[[A", key::F1},      // F1, Linux console
    {"\x1b[[B", key::F2},      // F2, Linux console
    {"\x1b[[C", key::F3},      // F3, Linux console
    {"\x1b[[D", key::F4},      // F4, Linux console
    {"\x1b[[E", key::F5},      // F5, Linux console
    {"\x1b[15~", key::F5},     // F5
    {"\x1b[17~", key::F6},     // F6
    {"\x1b[18~", key::F7},     // F7
    {"\x1b[19~", key::F8},     // F8
    {"\x1b[20~", key::F9},     // F9
    {"\x1b[21~", key::F10},    // F10
    {"\x1b[23~", key::F11},    // F11
    {"\x1b[24~", key::F12},    // F12
};

int LookUp(std::string_view bytes) {
  for (const SequenceKey& entry : kSequences) {
    if (entry.bytes == bytes) return entry.scan;
  }
  return key::Unknown;
}

void Deliver(DecodedKeys& out, int code) { out.codes[static_cast<std::size_t>(out.count++)] = code; }

void DeliverExtended(DecodedKeys& out, int scan) {
  Deliver(out, key::Extended);
  Deliver(out, scan);
}

bool IsParameter(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace

int ScanCodeOfSequence(std::string_view sequence) {
  if (sequence.size() < 3 || static_cast<unsigned char>(sequence[0]) != kEsc) return key::Unknown;
  const char introducer = sequence[1];
  const char final = sequence.back();
  std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  if (introducer == 'O') {
    // SS3 keys with a modifier carry it as digits before the final byte.
    if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) return key::Unknown;
    return LookUp(std::string("\x1bO") + final);
  }
  if (introducer != '[') return key::Unknown;
  if (parameters == "[") return LookUp(sequence);
  if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) return key::Unknown;
  // Modifiers follow the first parameter after ";": ESC [ 1 ; 5 A is CursorUp with Ctrl.
  if (const std::size_t semicolon = parameters.find(';'); semicolon != std::string_view::npos) {
    parameters = parameters.substr(0, semicolon);
  }
  if (final != '~' && parameters == "1") parameters = {};
  const int scan = LookUp(std::string("\x1b[") + std::string(parameters) + final);
  // xterm sends F1 to F4 with modifiers as ESC [ 1 ; m P .. S.
  if (scan == key::Unknown && parameters.empty() && final >= 'P' && final <= 'S') {
    return LookUp(std::string("\x1bO") + final);
  }
  return scan;
}

void KeyDecoder::Reset() {
  state_ = State::Ground;
  after_cr_ = false;
  sequence_.clear();
  overlong_ = false;
  continuation_left_ = 0;
}

DecodedKeys KeyDecoder::Feed(unsigned char byte) {
  DecodedKeys out;
  Step(byte, out);
  if (out.count > 0) {
    out.outcome = DecodeOutcome::Key;
  } else {
    out.outcome = state_ == State::Ground ? DecodeOutcome::NotAKey : DecodeOutcome::NeedMore;
  }
  return out;
}

DecodedKeys KeyDecoder::Timeout() {
  DecodedKeys out;
  after_cr_ = false;
  switch (state_) {
    case State::Ground:
      break;
    case State::Escape:
      Deliver(out, key::Esc);
      break;
    case State::Csi:
    case State::CsiBracket:
    case State::Ss3:
    case State::Utf8:
      DeliverExtended(out, key::Unknown);
      break;
  }
  Reset();
  out.outcome = out.count > 0 ? DecodeOutcome::Key : DecodeOutcome::NotAKey;
  return out;
}

void KeyDecoder::Ground(unsigned char byte, DecodedKeys& out) {
  const bool swallow_lf = after_cr_;
  after_cr_ = false;
  if (byte == '\r') {
    Deliver(out, key::Enter);
    after_cr_ = true;
  } else if (byte == '\n') {
    if (!swallow_lf) Deliver(out, key::Enter);
  } else if (byte == 127 || byte == 8) {
    Deliver(out, key::BackSpace);
  } else if (byte == kEsc) {
    state_ = State::Escape;
  } else if (byte == 0) {
    // A NUL (Ctrl+Space) must not pass as the 0 that starts an extended key.
    DeliverExtended(out, key::Unknown);
  } else if (byte < 128) {
    Deliver(out, byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    state_ = State::Utf8;
    character_ = byte & 0x1Fu;
    continuation_left_ = 1;
    low_ = 0x80;
    high_ = 0xBF;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    state_ = State::Utf8;
    character_ = byte & 0x0Fu;
    continuation_left_ = 2;
    // The limits of the second byte keep out overlong forms and surrogates.
    low_ = byte == 0xE0 ? 0xA0 : 0x80;
    high_ = byte == 0xED ? 0x9F : 0xBF;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    state_ = State::Utf8;
    character_ = byte & 0x07u;
    continuation_left_ = 3;
    low_ = byte == 0xF0 ? 0x90 : 0x80;
    high_ = byte == 0xF4 ? 0x8F : 0xBF;
  } else {
    DeliverExtended(out, key::Unknown);  // a byte that starts no UTF-8 character
  }
}

void KeyDecoder::Step(unsigned char byte, DecodedKeys& out) {
  switch (state_) {
    case State::Ground:
      Ground(byte, out);
      return;
    case State::Escape:
      if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::Csi : State::Ss3;
        sequence_.assign(1, static_cast<char>(kEsc));
        sequence_ += static_cast<char>(byte);
        overlong_ = false;
        return;
      }
      // Anything else after ESC: the ESC was the Esc key, and the byte is a key of its own.
      Deliver(out, key::Esc);
      state_ = State::Ground;
      Ground(byte, out);
      return;
    case State::Csi:
      if (sequence_.size() == 2 && byte == '[') {
        sequence_ += '[';
        state_ = State::CsiBracket;
        return;
      }
      SequenceByte(byte, IsParameter(byte) || IsIntermediate(byte), out);
      return;
    case State::CsiBracket:
    case State::Ss3:
      SequenceByte(byte, state_ == State::Ss3 && IsParameter(byte), out);
      return;
    case State::Utf8:
      if (byte < low_ || byte > high_) {
        DeliverExtended(out, key::Unknown);
        Reset();
        Ground(byte, out);
        return;
      }
      character_ = (character_ << 6) | (byte & 0x3Fu);
      low_ = 0x80;
      high_ = 0xBF;
      if (--continuation_left_ == 0) FinishUtf8(out);
      return;
  }
}

void KeyDecoder::SequenceByte(unsigned char byte, bool continues, DecodedKeys& out) {
  if (continues) {
    // The key table's sequences are short; a longer one is kept only as far as it names no key.
    if (sequence_.size() < kLongestKept) {
      sequence_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
    return;
  }
  if (IsFinal(byte)) {
    sequence_ += static_cast<char>(byte);
    FinishSequence(out);
    return;
  }
  // A byte that cannot stand in a sequence breaks it off; it counts on its own.
  DeliverExtended(out, key::Unknown);
  Reset();
  Ground(byte, out);
}

void KeyDecoder::FinishSequence(DecodedKeys& out) {
  const int scan = overlong_ ? key::Unknown : ScanCodeOfSequence(sequence_);
  DeliverExtended(out, scan);
  Reset();
}

void KeyDecoder::FinishUtf8(DecodedKeys& out) {
  if (encoding_ == TextEncoding::Utf8) {
    if (character_ <= 0x9F) {
      DeliverExtended(out, key::Unknown);
    } else {
      Deliver(out, static_cast<int>(character_));
    }
    Reset();
    return;
  }
  const int byte = UnicodeToCp437UpperHalf(character_);
  if (byte < 0) {
    DeliverExtended(out, key::Unknown);
  } else {
    Deliver(out, byte);
  }
  Reset();
}

bool TakeCtrlC(std::deque<int>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key::Extended) {
      ++i;  // its scan code
      continue;
    }
    if (keys[i] == key::CtrlC) {
      keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(i + 1));
      return true;
    }
  }
  return false;
}

}  // namespace morvalix
