#include "base/MaskSecrets.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace base {

const char kSecretMask[] = "***";

namespace {

// Independent of the locale.
char lower(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool isDigit(char byte) {
  return byte >= '0' && byte <= '9';
}

bool isNameByte(char byte) {
  return (lower(byte) >= 'a' && lower(byte) <= 'z') || isDigit(byte) || byte == '_' || byte == '-';
}

bool isBlank(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

// Only letters and digits, in lower case: refreshToken and refresh_token are the same name.
std::string plainName(const std::string& name) {
  std::string plain;
  for (const char byte : name) {
    if (byte != '_' && byte != '-') {
      plain += lower(byte);
    }
  }
  return plain;
}

bool endsWith(const std::string& text, const char* end) {
  const std::size_t length = std::strlen(end);
  return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

bool isSecretName(const std::string& name) {
  std::string plain = plainName(name);
  while (!plain.empty() && isDigit(plain.back())) {  // the store list file numbers its keys
    plain.pop_back();
  }
  for (const char* part : {"password", "passwd", "passphrase"}) {
    if (plain.find(part) != std::string::npos) {
      return true;
    }
  }
  for (const char* end : {"token", "secret", "authorization"}) {
    if (endsWith(plain, end)) {
      return true;
    }
  }
  return plain == "orvanecustomer" || plain == "orvanecustomerrefresh" || plain == "phpsessid";
}

// A quotation mark with the backslashes before it. Each enclosing string doubles the backslashes:
// `"`, `\"`, `\\\"`, ...
struct Quote {
  char mark = '\0';  // '\0' for none
  std::size_t backslashes = 0;
};

class Masker {
 public:
  explicit Masker(const std::string& text) : text_(text) { masked_.reserve(text.size()); }

  std::string run() {
    while (at_ < text_.size()) {
      if (isNameByte(text_[at_])) {
        passName();
      } else if (text_.compare(at_, 3, "://") == 0) {
        passAuthority();
      } else {
        copyTo(at_ + 1);
      }
    }
    return std::move(masked_);
  }

 private:
  char byteAt(std::size_t position) const {
    return position < text_.size() ? text_[position] : '\0';
  }

  void copyTo(std::size_t end) {
    masked_.append(text_, at_, end - at_);
    at_ = end;
  }

  void maskTo(std::size_t end) {
    if (end > at_) {
      masked_ += kSecretMask;
    }
    at_ = end;
  }

  // Skips blanks, including their escapes in an enclosing string.
  std::size_t afterBlanks(std::size_t position) const {
    for (;;) {
      const std::size_t escaped = afterBackslashes(position);
      if (isBlank(byteAt(position))) {
        ++position;
      } else if (escaped > position && std::strchr("nrt", byteAt(escaped)) != nullptr &&
                 escaped < text_.size()) {
        position = escaped + 1;
      } else {
        return position;
      }
    }
  }

  std::size_t afterBackslashes(std::size_t position) const {
    while (byteAt(position) == '\\') {
      ++position;
    }
    return position;
  }

  // The quotation mark that begins at `position`, if any.
  Quote quoteAt(std::size_t position) const {
    const std::size_t mark = afterBackslashes(position);
    Quote quote;
    if (byteAt(mark) == '"' || byteAt(mark) == '\'') {
      quote.mark = text_[mark];
      quote.backslashes = mark - position;
    }
    return quote;
  }

  // The quotation mark that ends right before `position`, if any.
  Quote quoteBefore(std::size_t position) const {
    Quote quote;
    if (position == 0 || (text_[position - 1] != '"' && text_[position - 1] != '\'')) {
      return quote;
    }
    quote.mark = text_[position - 1];
    for (std::size_t mark = position - 1; mark > 0 && text_[mark - 1] == '\\'; --mark) {
      ++quote.backslashes;
    }
    return quote;
  }

  static std::size_t lengthOf(const Quote& quote) {
    return quote.mark == '\0' ? 0 : quote.backslashes + 1;
  }

  // The end of the string that `quote` opened and whose content begins at `position`: its closing
  // mark, that of an enclosing string, or the end of a text that was cut off.
  std::size_t endOfQuoted(std::size_t position, const Quote& quote) const {
    return quote.mark == '\'' ? endOfSingleQuoted(position) : endOfDoubleQuoted(position, quote);
  }

  // In a shell's single-quoted text, `'\''` is a single quotation mark.
  std::size_t endOfSingleQuoted(std::size_t position) const {
    while (position < text_.size() && text_[position] != '\'') {
      ++position;
      while (text_.compare(position, 4, "'\\''") == 0) {
        position += 4;
      }
    }
    return position;
  }

  std::size_t endOfDoubleQuoted(std::size_t position, const Quote& quote) const {
    const std::size_t step = 2 * (quote.backslashes + 1);  // an escaped backslash of this string
    while (position < text_.size()) {
      const std::size_t mark = afterBackslashes(position);
      if (byteAt(mark) == '"') {
        const std::size_t backslashes = mark - position;
        if (backslashes < quote.backslashes) {
          return position;
        }
        if ((backslashes - quote.backslashes) % step == 0) {
          return mark - quote.backslashes;
        }
      }
      position = mark < text_.size() ? mark + 1 : mark;
    }
    return position;
  }

  // The end of a word without quotation marks.
  std::size_t endOfWord(std::size_t position, const char* ends) const {
    while (position < text_.size() && !isBlank(text_[position]) &&
           std::strchr(ends, text_[position]) == nullptr) {
      if (text_.compare(position, 4, "'\\''") == 0) {
        position += 4;
        continue;
      }
      const std::size_t mark = afterBackslashes(position);
      if (byteAt(mark) == '"' || byteAt(mark) == '\'') {
        break;
      }
      position = mark > position ? mark : position + 1;
    }
    return position;
  }

  std::size_t endOfName(std::size_t position) const {
    while (position < text_.size() && isNameByte(text_[position])) {
      ++position;
    }
    return position;
  }

  bool isWordAt(std::size_t position, const char* word) const {
    const std::size_t length = std::strlen(word);
    return text_.size() - position >= length &&
           ::strncasecmp(text_.c_str() + position, word, length) == 0 &&
           !isNameByte(byteAt(position + length));
  }

  void passName() {
    const std::size_t begin = at_;
    const std::size_t end = endOfName(begin);
    const bool isBearer = isWordAt(begin, "bearer");
    const std::string name = text_.substr(begin, end - begin);
    copyTo(end);
    if (isBearer && isBlank(byteAt(end))) {
      copyTo(afterBlanks(end));
      maskTo(endOfWord(at_, ""));
    } else if (isSecretName(name)) {
      passValue(name, quoteBefore(begin), begin > 0 && text_[begin - 1] == '$');
    }
  }

  // Masks the value of `name`, which has just been copied, if a value follows.
  void passValue(const std::string& name, const Quote& before, bool isVariable) {
    const Quote after = quoteAt(at_);
    const bool isQuotedName = before.mark != '\0' && after.mark == before.mark;
    const std::size_t separator = afterBlanks(at_ + (isQuotedName ? lengthOf(after) : 0));
    const char kind = byteAt(separator);
    if (kind != ':' && kind != '=') {
      return;
    }
    const std::size_t value = afterBlanks(separator + 1);
    if (kind == ':' && isDeclaration(name, value, isVariable)) {
      return;
    }
    copyTo(value);
    const Quote quote = quoteAt(value);
    if (quote.mark != '\0' && !closes(quote, before, isQuotedName)) {
      copyTo(value + lengthOf(quote));
      maskTo(endOfQuoted(at_, quote));
    } else if (isQuotedName) {
      maskScalar();
    } else if (kind == ':' && isHeader(name, value)) {
      maskHeader(before);
    } else {
      maskTo(endOfWord(at_, "&;"));
    }
  }

  // True for an empty value at the end of the string that contains the name: 'token=' or "token=".
  static bool closes(const Quote& quote, const Quote& before, bool isQuotedName) {
    return !isQuotedName && quote.mark == before.mark && quote.backslashes == before.backslashes;
  }

  // True for text without a value: "$password: String!" and "password: $password" in GraphQL, and
  // "::" in C++.
  bool isDeclaration(const std::string& name, std::size_t value, bool isVariable) const {
    if (byteAt(value) == ':' || (isVariable && isWordAt(value, "String"))) {
      return true;
    }
    return byteAt(value) == '$' &&
           plainName(text_.substr(value + 1, endOfName(value + 1) - value - 1)) == plainName(name);
  }

  // Masks a number. The members of an object or a list are masked by their own names.
  void maskScalar() {
    const char first = byteAt(at_);
    if (first == '{' || first == '[' || isWordAt(at_, "null") || isWordAt(at_, "true") ||
        isWordAt(at_, "false")) {
      return;
    }
    maskTo(endOfWord(at_, ",}]"));
  }

  bool isHeader(const std::string& name, std::size_t value) const {
    return endsWith(plainName(name), "authorization") || isWordAt(value, "bearer");
  }

  // A header's value ends with its line or with the string that contains the header. Of two words,
  // the first is the scheme, which is unchanged.
  void maskHeader(const Quote& before) {
    const std::size_t end = before.mark == '\0' ? endOfLine(at_) : endOfQuoted(at_, before);
    const std::size_t scheme = endOfName(at_);
    const std::size_t credentials = afterBlanks(scheme);
    if (credentials > scheme && credentials < end) {
      copyTo(credentials);
    }
    maskTo(end);
  }

  std::size_t endOfLine(std::size_t position) const {
    return std::min(text_.find_first_of("\r\n", position), text_.size());
  }

  // Masks the password of https://user:password@host.
  void passAuthority() {
    copyTo(at_ + 3);
    const std::size_t end = std::min(text_.find_first_of("/?# \t\r\n\"'\\<>", at_), text_.size());
    const std::string authority = text_.substr(at_, end - at_);
    const std::size_t host = authority.rfind('@');
    const std::size_t password = authority.find(':');
    if (host != std::string::npos && password < host) {
      const std::size_t begin = at_;
      copyTo(begin + password + 1);
      maskTo(begin + host);
    }
  }

  const std::string& text_;
  std::size_t at_ = 0;
  std::string masked_;
};

}  // namespace

std::string maskSecrets(const std::string& text) {
  return Masker(text).run();
}

}  // namespace base
