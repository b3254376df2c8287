/*
 * Reads JSON into a document and writes it back in one fixed layout, so that saving an edited file
 * changes little beyond the edit. While parsing, FormReader builds the tree from the parser's
 * events and notes, by JSON pointer, the text of floats that FloatText would spell otherwise.
 * Writer walks the tree with the same pointers and uses a noted text while it still spells the
 * value in place. Both sides must build pointers alike, through PointerToken for keys and plain
 * indices for arrays.
 */
#include "JsonForm.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace editor {

namespace {

// Builds the document and remembers the text of every float whose text is
// not the writer's own.
struct FormReader {
    // One open container. `value` points into the tree and stays good while the frame is open,
    // because the container around it takes no further member until this one has closed.
    struct Frame {
        Json* value;
        bool array;
        size_t next = 0;  // array: index of the next element
        std::string key;  // object: key of the next member
    };
    Json root;
    std::vector<Frame> stack;
    std::vector<std::string> pointer;  // tokens down to the open container
    NumberForms* forms = nullptr;
    std::string error;
    bool rootSet = false;

    // The pointer the next placed value will have, such as /children/2/position/0. It depends on
    // `next` and `key` of the top frame, so it must be read before Place.
    std::string PointerOfNext() const {
        std::string p;
        for (const auto& t : pointer) p += "/" + t;
        if (!stack.empty()) {
            const Frame& f = stack.back();
            p += "/" + (f.array ? std::to_string(f.next) : PointerToken(f.key));
        }
        return p;
    }

    Json* Place(Json v) {
        if (stack.empty()) {
            root = std::move(v);
            rootSet = true;
            return &root;
        }
        Frame& f = stack.back();
        if (f.array) {
            f.value->push_back(std::move(v));
            ++f.next;
            return &f.value->back();
        }
        // A repeated key overwrites the earlier value, so the last one wins.
        Json& slot = (*f.value)[f.key];
        slot = std::move(v);
        return &slot;
    }

    bool null() { return Place(nullptr), true; }
    bool boolean(bool v) { return Place(v), true; }
    bool number_integer(Json::number_integer_t v) { return Place(v), true; }
    bool number_unsigned(Json::number_unsigned_t v) { return Place(v), true; }
    bool number_float(Json::number_float_t v, const std::string& text) {
        // 1.50 reads as 1.5 and would be written 1.5, so the text 1.50 is kept; 0.1 is written as
        // it stands and needs no entry.
        if (forms && FloatText(v) != text) (*forms)[PointerOfNext()] = text;
        Place(v);
        return true;
    }
    bool string(std::string& v) { return Place(v), true; }
    bool binary(Json::binary_t&) { return Place(nullptr), true; }
    bool start_object(std::size_t) { return Open(Json::object(), false); }
    bool start_array(std::size_t) { return Open(Json::array(), true); }
    bool Open(Json v, bool array) {
        // The token is taken first, since Place moves `next` on in an array.
        std::string token;
        if (!stack.empty()) {
            const Frame& f = stack.back();
            token = f.array ? std::to_string(f.next) : PointerToken(f.key);
        }
        Json* slot = Place(std::move(v));
        // The root has no token, so `pointer` is one shorter than `stack`; Close relies on this
        // when it pops a token only while a container remains open.
        if (!stack.empty() || slot != &root) pointer.push_back(token);
        stack.push_back(Frame{slot, array});
        return true;
    }
    bool key(std::string& k) {
        stack.back().key = k;
        return true;
    }
    bool Close() {
        stack.pop_back();
        if (!pointer.empty() && !stack.empty()) pointer.pop_back();
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error = ex.what();
        return false;
    }
};

void WriteString(std::string& out, const std::string& s) {
    out += '"';
    // Unsigned, so that the bytes of non-ASCII UTF-8 text, 0x80 and up, do not look like control
    // characters below 0x20.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

struct Writer {
    const NumberForms* forms;
    std::string out;
    std::string pointer;

    void Indent(int level) {
        out += '\n';
        out.append(static_cast<size_t>(level), ' ');
    }

    void Number(double v) {
        if (forms) {
            auto it = forms->find(pointer);
            if (it != forms->end()) {
                // The text is used only while it still spells the value: after an edit, or when
                // elements moved to other indices, the lookup may find the text of another number.
                // The sign is compared apart because -0.0 == 0.0.
                const double spelled = std::strtod(it->second.c_str(), nullptr);
                if (spelled == v && std::signbit(spelled) == std::signbit(v)) {
                    out += it->second;
                    return;
                }
            }
        }
        out += FloatText(v);
    }

    void Value(const Json& j, int level) {
        switch (j.type()) {
            case Json::value_t::object: {
                if (j.empty()) {
                    out += "{}";
                    return;
                }
                out += '{';
                bool first = true;
                // One pointer string serves the whole walk; each member appends its token and the
                // resize takes it off again.
                const size_t mark = pointer.size();
                for (auto it = j.begin(); it != j.end(); ++it) {
                    if (!first) out += ',';
                    first = false;
                    Indent(level + 1);
                    WriteString(out, it.key());
                    out += ": ";
                    pointer += "/" + PointerToken(it.key());
                    Value(it.value(), level + 1);
                    pointer.resize(mark);
                }
                Indent(level);
                out += '}';
                return;
            }
            case Json::value_t::array: {
                if (j.empty()) {
                    out += "[]";
                    return;
                }
                out += '[';
                const size_t mark = pointer.size();
                for (size_t i = 0; i < j.size(); ++i) {
                    if (i) out += ',';
                    Indent(level + 1);
                    pointer += "/" + std::to_string(i);
                    Value(j[i], level + 1);
                    pointer.resize(mark);
                }
                Indent(level);
                out += ']';
                return;
            }
            case Json::value_t::string:
                WriteString(out, j.get_ref<const std::string&>());
                return;
            case Json::value_t::boolean:
                out += j.get<bool>() ? "true" : "false";
                return;
            case Json::value_t::number_integer:
                out += std::to_string(j.get<int64_t>());
                return;
            case Json::value_t::number_unsigned:
                out += std::to_string(j.get<uint64_t>());
                return;
            case Json::value_t::number_float:
                Number(j.get<double>());
                return;
            default:
                out += "null";
                return;
        }
    }
};

}  // namespace

std::string PointerToken(std::string_view key) {
    std::string out;
    for (char c : key) {
        // One pass over the characters, so the ~ of an escape is not escaped again: a/b~c becomes
        // a~1b~0c.
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string FloatText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest digits that read back as the same double, then laid out
    // as positional text from 1e-4 up to 1e16 and with an exponent outside.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    std::string sign;
    if (sci[0] == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    const size_t e = sci.find('e');
    std::string digits = sci.substr(0, e);
    const int exponent = std::atoi(sci.c_str() + e + 1);
    if (digits.size() > 1) digits.erase(1, 1);  // the point after the first digit
    // 1234.5 comes as 1.2345e+03: digits 12345, exponent 3, decpt 4, and the point goes after four
    // digits.
    const int decpt = exponent + 1;             // value = 0.digits * 10^decpt
    const int n = static_cast<int>(digits.size());
    std::string text;
    // 0.0001 has decpt -3 and stays positional; 0.00001 has decpt -4 and becomes 1e-05. At the
    // other end 1e16 has decpt 17 and becomes 1e+16.
    if (decpt <= -4 || decpt > 16) {
        text = digits.substr(0, 1);
        if (n > 1) text += "." + digits.substr(1);
        char ex[16];
        std::snprintf(ex, sizeof ex, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text += ex;
    } else if (decpt <= 0) {
        // 0.05 has digits 5 and decpt -1: one zero goes between the point and the digits.
        text = "0." + std::string(static_cast<size_t>(-decpt), '0') + digits;
    } else if (decpt < n) {
        text = digits.substr(0, static_cast<size_t>(decpt)) + "." + digits.substr(static_cast<size_t>(decpt));
    } else {
        // 300 has digits 3 and decpt 3: two zeros fill it up, and the .0 keeps it a float when it
        // is read again.
        text = digits + std::string(static_cast<size_t>(decpt - n), '0') + ".0";
    }
    return sign + text;
}

bool ParseDocument(std::string_view text, Json& out, NumberForms& forms, std::string& error) {
    FormReader reader;
    reader.forms = &forms;
    forms.clear();
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const std::exception& ex) {
        reader.error = ex.what();
        ok = false;
    }
    // `out` is left untouched on failure, and the forms are cleared so that none outlive their
    // document.
    if (!ok || !reader.rootSet) {
        error = reader.error.empty() ? "the file is not valid JSON" : reader.error;
        forms.clear();
        return false;
    }
    out = std::move(reader.root);
    return true;
}

std::string WriteDocument(const Json& doc, const NumberForms* forms) {
    Writer w{forms, {}, {}};
    w.Value(doc, 0);
    w.out += '\n';
    return w.out;
}

}  // namespace editor
