/*
 * Turns the text of a dialog script into an RcDialog in two passes. The tokenizer cuts the whole
 * text into words, numbers, strings and commas, then a Reader walks the tokens in the fixed order
 * of the grammar: header, statements up to BEGIN, controls up to END. Both passes report through
 * the same error string, and the parser gives back a dialog only when the last token has been
 * reached without a failure.
 */
#include "rc_script.h"

#include <cctype>
#include <cstdlib>

namespace {

struct Token {
    enum Kind { Word, Number, String, Comma, End } kind;
    std::string text;
    long long value = 0;
};

std::vector<Token> tokenize(const std::string& s, std::string& error) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            // Stops on the newline, which the space branch then skips. A comment on the last line
            // has none, so the index moves to the end and the loop stops. Slashes inside quotes do
            // not get here, since the string branch takes the whole string at once.
            i = s.find('\n', i);
            if (i == std::string::npos) i = s.size();
        } else if (c == ',') {
            tokens.push_back({Token::Comma, ","});
            ++i;
        } else if (c == '"') {
            // The text between the quotes is kept as it stands, with no escapes: a backslash
            // remains a backslash.
            size_t end = s.find('"', i + 1);
            if (end == std::string::npos) {
                error = "unterminated string";
                return {};
            }
            tokens.push_back({Token::String, s.substr(i + 1, end - i - 1)});
            i = end + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            char* end = nullptr;
            // Base 0 lets the prefix choose: 0x10 is 16, 010 is 8 and 10 is 10. A minus sign is
            // not part of a number here and ends in the error branch.
            long long v = std::strtoll(s.c_str() + i, &end, 0);
            size_t next = static_cast<size_t>(end - s.c_str());
            tokens.push_back({Token::Number, s.substr(i, next - i), v});
            i = next;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            size_t start = i;
            while (i < s.size() && std::isalnum(static_cast<unsigned char>(s[i]))) ++i;
            tokens.push_back({Token::Word, s.substr(start, i - start)});
        } else {
            error = std::string("unexpected character '") + c + "'";
            return {};
        }
    }
    // The closing End token lets peek() look at the current position without a bounds check,
    // because no Reader method steps past it.
    tokens.push_back({Token::End, ""});
    return tokens;
}

// A cursor over the tokens. A method moves on only when the token has the kind it wants; otherwise
// it records why and stays put, so calls can be chained with && and stop at the first mismatch.
// The error string is held by reference and must outlive the reader.
class Reader {
public:
    Reader(std::vector<Token> tokens, std::string& error) : tokens_(std::move(tokens)), error_(error) {}

    bool word(const char* w) {
        if (peek().kind == Token::Word && peek().text == w) return ++at_, true;
        return fail(std::string("expected ") + w);
    }
    bool isWord(const char* w) const { return peek().kind == Token::Word && peek().text == w; }
    bool number(long long& v) {
        if (peek().kind != Token::Number) return fail("expected a number, got '" + peek().text + "'");
        v = tokens_[at_++].value;
        return true;
    }
    template <typename T>
    bool number(T& v) {
        // Reading through long long keeps a style such as 0x80000000 intact on its way to
        // uint32_t. The inner call picks the plain overload, an exact match for long long, so it
        // does not recurse.
        long long n = 0;
        if (!number(n)) return false;
        v = static_cast<T>(n);
        return true;
    }
    bool string(std::string& v) {
        if (peek().kind != Token::String) return fail("expected a string, got '" + peek().text + "'");
        v = tokens_[at_++].text;
        return true;
    }
    bool comma() {
        if (peek().kind != Token::Comma) return fail("expected ',', got '" + peek().text + "'");
        return ++at_, true;
    }
    bool optionalComma() {
        if (peek().kind != Token::Comma) return false;
        return ++at_, true;
    }
    bool atEnd() const { return peek().kind == Token::End; }
    bool fail(const std::string& why) {
        // Keeps the first reason, the one nearest the cause, if more failures follow.
        if (error_.empty()) error_ = why;
        return false;
    }

private:
    const Token& peek() const { return tokens_[at_]; }
    std::vector<Token> tokens_;
    size_t at_ = 0;
    std::string& error_;
};

bool readControl(Reader& r, RcControl& c) {
    if (!(r.word("CONTROL") && r.string(c.text) && r.comma() && r.number(c.id) && r.comma() &&
          r.string(c.windowClass) && r.comma() && r.number(c.style) && r.comma() && r.number(c.x) &&
          r.comma() && r.number(c.y) && r.comma() && r.number(c.cx) && r.comma() && r.number(c.cy)))
        return false;
    // Both trailing numbers may be missing, but a comma promises one. A single extra number is the
    // extended style, so a help id can only come after it.
    if (r.optionalComma() && !r.number(c.exStyle)) return false;
    if (r.optionalComma() && !r.number(c.helpId)) return false;
    return true;
}

}  // namespace

std::optional<RcDialog> parseRcDialog(const std::string& script, std::string& error) {
    // Must come first: success of the tokenizer is judged by this string being empty, so an old
    // message would look like a failure.
    error.clear();
    std::vector<Token> tokens = tokenize(script, error);
    if (!error.empty()) return std::nullopt;
    Reader r(std::move(tokens), error);
    RcDialog d;
    bool ok = r.number(d.id) && r.word("DIALOGEX") && r.number(d.x) && r.comma() && r.number(d.y) &&
              r.comma() && r.number(d.cx) && r.comma() && r.number(d.cy);
    if (ok && r.optionalComma()) ok = r.number(d.helpId);
    // Statements may come in any order, and a repeated one overwrites the earlier value. Without a
    // BEGIN the End token reaches the last branch, which fails and ends the loop.
    while (ok && !r.isWord("BEGIN")) {
        if (r.isWord("STYLE")) {
            ok = r.word("STYLE") && r.number(d.style);
        } else if (r.isWord("EXSTYLE")) {
            ok = r.word("EXSTYLE") && r.number(d.exStyle);
        } else if (r.isWord("CAPTION")) {
            ok = r.word("CAPTION") && r.string(d.caption);
        } else if (r.isWord("FONT")) {
            ok = r.word("FONT") && r.number(d.pointSize) && r.comma() && r.string(d.typeface) &&
                 r.comma() && r.number(d.weight) && r.comma() && r.number(d.italic) && r.comma() &&
                 r.number(d.charset);
        } else {
            ok = r.fail("unknown statement before BEGIN");
        }
    }
    ok = ok && r.word("BEGIN");
    // If END is missing, readControl fails on the End token, so this loop ends too.
    while (ok && !r.isWord("END")) {
        RcControl c;
        ok = readControl(r, c);
        if (ok) d.controls.push_back(c);
    }
    ok = ok && r.word("END") && (r.atEnd() || r.fail("text after END"));
    if (!ok) return std::nullopt;
    return d;
}
