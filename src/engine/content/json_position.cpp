#include "engine/content/json_position.h"

#include <string>
#include <vector>

namespace engine {
namespace {

// The pointer's reference tokens, unescaped ("~1" is '/', "~0" is '~').
std::vector<std::string> Tokens(std::string_view pointer) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < pointer.size() && pointer[i] == '/') {
    std::string token;
    for (++i; i < pointer.size() && pointer[i] != '/'; ++i) {
      if (pointer[i] == '~' && i + 1 < pointer.size()) {
        token += pointer[i + 1] == '1' ? '/' : '~';
        ++i;
      } else {
        token += pointer[i];
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// A walk over JSON text that remembers where the values on the pointer's way start. The text
// has been parsed before, so the walk only needs to be right for valid JSON; on anything else
// it stops.
class Walk {
 public:
  Walk(std::string_view text, std::vector<std::string> tokens) : text_(text), tokens_(std::move(tokens)) {}

  std::optional<TextPosition> Run() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") Advance(3);
    Space();
    Value(0, true);
    return found_;
  }

 private:
  // Reads one value; `onPath` when it is the value at the first `depth` tokens. False to stop.
  bool Value(std::size_t depth, bool onPath) {
    if (done_ || depth > 512 || i_ >= text_.size()) return false;
    if (onPath) {
      found_ = here_;
      if (depth == tokens_.size()) {
        done_ = true;
        return false;
      }
    }
    const char c = text_[i_];
    if (c == '{') {
      Advance(1);
      Space();
      if (Peek('}')) return Advance(1), true;
      while (true) {
        std::string key;
        if (!String(&key)) return false;
        Space();
        if (!Peek(':')) return false;
        Advance(1);
        Space();
        if (!Value(depth + 1, onPath && depth < tokens_.size() && key == tokens_[depth])) return false;
        Space();
        if (Peek(',')) {
          Advance(1);
          Space();
          continue;
        }
        if (Peek('}')) return Advance(1), true;
        return false;
      }
    }
    if (c == '[') {
      Advance(1);
      Space();
      if (Peek(']')) return Advance(1), true;
      for (std::size_t index = 0;; ++index) {
        const bool next = onPath && depth < tokens_.size() && tokens_[depth] == std::to_string(index);
        if (!Value(depth + 1, next)) return false;
        Space();
        if (Peek(',')) {
          Advance(1);
          Space();
          continue;
        }
        if (Peek(']')) return Advance(1), true;
        return false;
      }
    }
    if (c == '"') return String(nullptr);
    // A number or a literal: everything up to the next delimiter.
    const std::size_t start = i_;
    while (i_ < text_.size() && std::string_view(",]} \t\r\n").find(text_[i_]) == std::string_view::npos) Advance(1);
    return i_ > start;
  }

  bool String(std::string* out) {
    if (!Peek('"')) return false;
    Advance(1);
    while (i_ < text_.size() && text_[i_] != '"') {
      if (text_[i_] == '\\' && i_ + 1 < text_.size()) {
        const char e = text_[i_ + 1];
        if (out) {
          // Keys in pointers are compared unescaped; \uXXXX in a key is rare enough to compare raw.
          if (e == 'n') *out += '\n';
          else if (e == 't') *out += '\t';
          else if (e == 'u') *out += std::string(text_.substr(i_, 6));
          else *out += e;
        }
        Advance(e == 'u' ? 6 : 2);
        continue;
      }
      if (out) *out += text_[i_];
      Advance(1);
    }
    if (i_ >= text_.size()) return false;
    Advance(1);
    return true;
  }

  bool Peek(char c) const { return i_ < text_.size() && text_[i_] == c; }
  void Space() {
    while (i_ < text_.size() && (text_[i_] == ' ' || text_[i_] == '\t' || text_[i_] == '\r' || text_[i_] == '\n'))
      Advance(1);
  }
  void Advance(std::size_t n) {
    for (; n > 0 && i_ < text_.size(); --n, ++i_) {
      const unsigned char c = static_cast<unsigned char>(text_[i_]);
      if (c == '\n') {
        ++here_.line;
        here_.column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++here_.column;
      }
    }
  }

  std::string_view text_;
  std::vector<std::string> tokens_;
  std::size_t i_ = 0;
  TextPosition here_;
  std::optional<TextPosition> found_;
  bool done_ = false;
};

}  // namespace

std::optional<TextPosition> FindJsonPosition(std::string_view text, std::string_view pointer) {
  return Walk(text, Tokens(pointer)).Run();
}

}  // namespace engine
