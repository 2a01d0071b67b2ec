/*
 * Scans C++ source text for translation calls without parsing the language, then checks the texts
 * it found against a catalogue lookup. MarkedTexts moves one Scanner from start to end: it steps
 * over comments and literals whole, so a call quoted inside one is not taken, and tries the words
 * Tr, TrN and Mark elsewhere. The Scanner's methods share one cursor and line count, so each
 * starts where the previous one stopped. CatalogueProblems relies on the one or three forms that
 * MarkedTexts puts in each entry.
 */
#include "marked_texts.h"

#include <cctype>

#include "i18n/format.h"

namespace {

bool IdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

class Scanner {
 public:
  explicit Scanner(std::string_view source) : s_(source) {}

  bool AtEnd() const { return at_ >= s_.size(); }
  int Line() const { return line_; }

  // The cursor moves nowhere else, so the line count stays right even across comments and raw
  // strings. Stops at the end of the source, which lets callers skip a closing mark that may not
  // be there.
  void Skip(std::size_t count) {
    for (std::size_t k = 0; k < count && at_ < s_.size(); ++k) {
      line_ += s_[at_] == '\n' ? 1 : 0;
      ++at_;
    }
  }
  bool StartsWith(std::string_view text) const { return s_.substr(at_).starts_with(text); }
  // Past the end this gives a null character, which matches no quote, bracket or identifier
  // character, so callers may look ahead without checking the length.
  char Peek(std::size_t ahead = 0) const { return at_ + ahead < s_.size() ? s_[at_ + ahead] : '\0'; }
  char Before() const { return at_ > 0 ? s_[at_ - 1] : '\0'; }

  void SkipSpaceAndComments() {
    while (!AtEnd()) {
      if (std::isspace(static_cast<unsigned char>(Peek())) != 0) {
        Skip(1);
      } else if (StartsWith("//")) {
        while (!AtEnd() && Peek() != '\n') {
          Skip(1);
        }
      } else if (StartsWith("/*")) {
        Skip(2);
        while (!AtEnd() && !StartsWith("*/")) {
          Skip(1);
        }
        Skip(2);
      } else {
        return;
      }
    }
  }

  // A "…" literal at the cursor, decoded; the cursor after it.
  std::string Literal() {
    std::string text;
    Skip(1);
    while (!AtEnd() && Peek() != '"') {
      char c = Peek();
      if (c == '\\') {
        // Stepping past the backslash here keeps an escaped quote from ending the loop: the source
        // a\"b between quotes gives the three characters a"b.
        Skip(1);
        c = Peek();
        switch (c) {
          case 'n':
            text += '\n';
            break;
          case 'r':
            text += '\r';
            break;
          case 't':
            text += '\t';
            break;
          case '0':
            text += '\0';
            break;
          default:
            text += c;
            break;  // \\ \" \'
        }
      } else {
        text += c;
      }
      Skip(1);
    }
    Skip(1);
    return text;
  }

  // Adjacent literals joined, or nothing when the argument is not literals alone.
  std::optional<std::string> LiteralArgument() {
    SkipSpaceAndComments();
    if (Peek() != '"') {
      return std::nullopt;
    }
    std::string text;
    while (Peek() == '"') {
      text += Literal();
      SkipSpaceAndComments();
    }
    return text;
  }

  // Skips a literal, a character literal or a raw string at the cursor.
  void SkipLiteral() {
    if (Peek() == 'R' && Peek(1) == '"') {
      Skip(2);
      std::string delimiter;
      while (!AtEnd() && Peek() != '(') {
        delimiter += Peek();
        Skip(1);
      }
      // A raw string ends only at its own delimiter: after R"x( the search is for )x", so quotes
      // and backslashes inside mean nothing.
      const std::string end = ")" + delimiter + "\"";
      while (!AtEnd() && !StartsWith(end)) {
        Skip(1);
      }
      Skip(end.size());
      return;
    }
    const char quote = Peek();
    Skip(1);
    // A newline also ends the skip, so a stray quote costs one line and not the rest of the
    // source. A backslash takes the next character with it, so \" does not close the literal.
    while (!AtEnd() && Peek() != quote && Peek() != '\n') {
      Skip(Peek() == '\\' ? 2 : 1);
    }
    Skip(1);
  }

 private:
  std::string_view s_;
  std::size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<MarkedText> MarkedTexts(std::string_view source, const std::string& file) {
  std::vector<MarkedText> marked;
  Scanner scan(source);
  while (!scan.AtEnd()) {
    if (scan.StartsWith("//") || scan.StartsWith("/*")) {
      scan.SkipSpaceAndComments();
      continue;
    }
    const bool wordStart = !IdentifierChar(scan.Before());
    if (wordStart && scan.Peek() == 'R' && scan.Peek(1) == '"') {
      scan.SkipLiteral();
      continue;
    }
    // The apostrophe in 1'000 follows an identifier character, so it is a digit separator and
    // opens nothing.
    if (scan.Peek() == '"' || (scan.Peek() == '\'' && !IdentifierChar(scan.Before()))) {
      scan.SkipLiteral();
      continue;
    }
    std::size_t forms = 0;
    std::size_t length = 0;
    // The name must stand alone on both sides: "Trim(" fails because 'i' follows "Tr", and "MyTr("
    // because 'y' comes before it.
    if (wordStart && scan.StartsWith("TrN") && !IdentifierChar(scan.Peek(3))) {
      forms = 3;
      length = 3;
    } else if (wordStart && scan.StartsWith("Tr") && !IdentifierChar(scan.Peek(2))) {
      forms = 1;
      length = 2;
    } else if (wordStart && scan.StartsWith("Mark") && !IdentifierChar(scan.Peek(4))) {
      forms = 1;
      length = 4;
    }
    if (forms == 0) {
      scan.Skip(1);
      continue;
    }
    // Taken before the cursor moves on, so the entry names the line of the call even when its
    // arguments stand on later lines.
    const int line = scan.Line();
    scan.Skip(length);
    scan.SkipSpaceAndComments();
    if (scan.Peek() != '(') {
      continue;
    }
    scan.Skip(1);
    MarkedText text{file + ":" + std::to_string(line), {}};
    for (std::size_t k = 0; k < forms; ++k) {
      std::optional<std::string> form = scan.LiteralArgument();
      if (!form) {
        // The cursor stays at the argument that is no literal, so the main loop goes on from there
        // and still finds a call nested in it.
        break;
      }
      text.forms.push_back(*form);
      if (scan.Peek() == ',') {
        scan.Skip(1);
      }
    }
    // A TrN with fewer than three literal forms is dropped whole; an entry holds one form or
    // three.
    if (text.forms.size() == forms) {
      marked.push_back(text);
    }
  }
  return marked;
}

std::vector<std::string> CatalogueProblems(const std::vector<MarkedText>& marked, const Lookup& lookup) {
  std::vector<std::string> problems;
  for (const MarkedText& text : marked) {
    // A counted word is looked up for a number of each of its three forms.
    const std::vector<std::size_t> numbers =
        text.forms.size() == 1 ? std::vector<std::size_t>{1} : std::vector<std::size_t>{1, 2, 5};
    // The numbers run parallel to the forms: 1 checks forms[0], 2 forms[1] and 5 forms[2]. A
    // counted word with no translation at all therefore gives three problems.
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      const std::string& russian = text.forms[k];
      const std::optional<std::string> translation = lookup(text.forms, numbers[k]);
      if (!translation) {
        problems.push_back(text.where + ": no translation of «" + russian + "»");
      } else if (i18n::Placeholders(*translation) != i18n::Placeholders(russian)) {
        problems.push_back(text.where + ": «" + russian + "» and «" + *translation +
                           "» have other placeholders");
      }
    }
  }
  return problems;
}
