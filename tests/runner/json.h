// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A strict reader of one JSON value, enough to check the runner's lines: it refuses anything that
// is not JSON, so a line that reads is a line any JSON reader takes.
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Parses a JSON text by recursive descent into a tree of values that tests can walk with brackets.
// parse makes a reader over the text; value looks at the first character that is not blank to
// choose the kind, and calls itself for what arrays and objects hold. The reading methods share
// one position, at, and leave it just past what they took. Lookups of the wrong kind or of a
// missing member throw, so a test stops there instead of reading a default.
struct jsonvalue {
    // type tells which of the fields below holds the value; the others keep their defaults. A
    // value nothing has filled reads as JSON null.
    enum kind { null, boolean, number, string, array, object } type = null;
    bool flag = false;
    double value = 0;
    std::string text;
    std::vector<jsonvalue> items;
    std::map<std::string, jsonvalue> members;

    const jsonvalue& operator[](const std::string& name) const {
        // find is used because the map's own brackets would add a missing name and cannot be
        // called on a const map.
        auto found = members.find(name);
        if (type != object || found == members.end())
            throw std::runtime_error("no member " + name);
        return found->second;
    }
    const jsonvalue& operator[](std::size_t index) const {
        if (type != array || index >= items.size())
            throw std::runtime_error("no element " + std::to_string(index));
        return items[index];
    }
    double num() const {
        if (type != number)
            throw std::runtime_error("not a number");
        return value;
    }
};

class jsonreader {
  public:
    static jsonvalue parse(std::string_view text) {
        jsonreader reader(text);
        jsonvalue v = reader.value();
        reader.blanks();
        // The value must be the whole text: "1 2" reads 1, skips the blank and stops at 2 of 3
        // characters, so it is refused.
        if (reader.at != text.size())
            throw std::runtime_error("text after the value");
        return v;
    }

  private:
    explicit jsonreader(std::string_view text) : text(text) {}

    void blanks() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    char peek() {
        blanks();
        if (at >= text.size())
            throw std::runtime_error("unexpected end");
        return text[at];
    }
    void expect(char c) {
        if (peek() != c)
            throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(at));
        ++at;
    }
    void word(std::string_view w) {
        // substr cuts at the end of the text, so "tru" differs from "true" and throws instead of
        // reading past it. What follows the word is left to the caller: "nullx" fails on the x.
        if (text.substr(at, w.size()) != w)
            throw std::runtime_error("bad word at " + std::to_string(at));
        at += w.size();
    }
    jsonvalue value() {
        jsonvalue v;
        char c = peek();
        if (c == '{') {
            v.type = jsonvalue::object;
            ++at;
            if (peek() == '}') {
                ++at;
                return v;
            }
            // After a comma the loop asks for a name again, so {"a":1,} fails on the brace. An
            // array refuses a trailing comma too, as its closing bracket cannot start a value.
            for (;;) {
                if (peek() != '"')
                    throw std::runtime_error("member name expected");
                std::string name = stringvalue();
                expect(':');
                // A repeated name overwrites the earlier value, so {"a":1,"a":2} holds 2.
                v.members[name] = value();
                if (peek() == ',') {
                    ++at;
                    continue;
                }
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.type = jsonvalue::array;
            ++at;
            if (peek() == ']') {
                ++at;
                return v;
            }
            for (;;) {
                v.items.push_back(value());
                if (peek() == ',') {
                    ++at;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.type = jsonvalue::string;
            v.text = stringvalue();
            return v;
        }
        if (c == 't' || c == 'f') {
            v.type = jsonvalue::boolean;
            v.flag = c == 't';
            word(v.flag ? "true" : "false");
            return v;
        }
        if (c == 'n') {
            word("null");
            return v;
        }
        v.type = jsonvalue::number;
        v.value = numbervalue();
        return v;
    }
    std::string stringvalue() {
        ++at;
        std::string s;
        while (at < text.size() && text[at] != '"') {
            // As a signed char, a UTF-8 byte of 0x80 or more would be negative and would be
            // refused below as a control character.
            unsigned char c = static_cast<unsigned char>(text[at]);
            if (c < 0x20)
                throw std::runtime_error("raw control character in a string");
            if (c == '\\') {
                ++at;
                if (at >= text.size())
                    throw std::runtime_error("unexpected end");
                char e = text[at];
                if (e == 'u') {
                    if (at + 4 >= text.size())
                        throw std::runtime_error("short escape");
                    s += static_cast<char>(std::stoi(std::string(text.substr(at + 1, 4)), nullptr, 16));
                    at += 4;
                } else if (e == '"' || e == '\\' || e == '/') {
                    s += e;
                } else if (e == 'n') {
                    s += '\n';
                } else if (e == 't') {
                    s += '\t';
                } else {
                    throw std::runtime_error("bad escape");
                }
                ++at;
            } else {
                s += static_cast<char>(c);
                ++at;
            }
        }
        // The loop also ends when the text does, so the closing quote has to be there before it is
        // stepped over.
        if (at >= text.size())
            throw std::runtime_error("unterminated string");
        ++at;
        return s;
    }
    // The JSON number grammar, then strtod for the value.
    double numbervalue() {
        std::size_t start = at;
        auto digits = [&] {
            std::size_t from = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                ++at;
            if (at == from)
                throw std::runtime_error("digits expected at " + std::to_string(from));
        };
        if (text[at] == '-')
            ++at;
        // A leading zero stands alone: "012" takes the 0 and leaves "12", which the caller
        // refuses.
        if (at < text.size() && text[at] == '0')
            ++at;
        else
            digits();
        if (at < text.size() && text[at] == '.') {
            ++at;
            digits();
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-'))
                ++at;
            digits();
        }
        // strtod needs a terminated string, which a view does not promise, so the number is copied
        // out.
        std::string n(text.substr(start, at - start));
        return std::strtod(n.c_str(), nullptr);
    }

    std::string_view text;
    std::size_t at = 0;
};
