// Writing a value as text. Strings escape what JSON requires (quote, backslash, control characters,
// the short forms \b \f \n \r \t) and nothing else; bytes that are not UTF-8 become U+FFFD.
#include <cmath>

#include "platform/Json.hpp"
#include "platform/JsonNumber.hpp"
#include "platform/JsonUtf8.hpp"

namespace qb {
namespace {

// Walks the bytes once, copying valid multi-byte sequences whole. For a bad sequence the negated
// result says how many bytes one replacement character stands for, so the index moves on either
// way.
void writeString(std::string_view s, std::string& out) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size();) {
        // Unsigned, so that bytes from 0x80 up do not turn negative and pass for control
        // characters in the comparisons below.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const int n = json_utf8::sequence(s.data() + i, s.size() - i);
            if (n > 0)
                out.append(s.substr(i, static_cast<size_t>(n)));
            else
                out += "\xEF\xBF\xBD";
            i += static_cast<size_t>(n > 0 ? n : -n);
            continue;
        }
        ++i;
        const char* escape = c == '"'    ? "\\\""
                             : c == '\\' ? "\\\\"
                             : c == '\b' ? "\\b"
                             : c == '\f' ? "\\f"
                             : c == '\n' ? "\\n"
                             : c == '\r' ? "\\r"
                             : c == '\t' ? "\\t"
                                         : nullptr;
        if (escape) {
            out += escape;
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// Needs a non-negative indent, which callers ensure by checking pretty first. Indent 2 at depth 3
// gives six spaces; indent 0 gives bare line breaks.
void newLine(std::string& out, int indent, int depth) {
    out += '\n';
    out.append(static_cast<size_t>(indent * depth), ' ');
}

// Recurses into containers, appending everything to one shared string. The depth is that of the
// value itself: its children are indented one level deeper and its closing bracket returns to its
// own level. Stack use grows with nesting.
void write(const Json& v, std::string& out, int indent, int depth) {
    const bool pretty = indent >= 0;
    switch (v.type()) {
        case Json::Type::Null:
        case Json::Type::Discarded:
            // The discarded marker is not JSON, so text containing it will not parse back.
            out += v.is_null() ? "null" : "<discarded>";
            return;
        case Json::Type::Boolean:
            out += v.get<bool>() ? "true" : "false";
            return;
        case Json::Type::Integer:
            json_number::writeInteger(v.get<int64_t>(), out);
            return;
        case Json::Type::Unsigned:
            json_number::writeUnsigned(v.get<uint64_t>(), out);
            return;
        case Json::Type::Float: {
            const double d = v.get<double>();
            // JSON has no notation for infinity or NaN, and writeDouble accepts finite input only.
            if (std::isfinite(d))
                json_number::writeDouble(d, out);
            else
                out += "null";
            return;
        }
        case Json::Type::String:
            writeString(v.str(), out);
            return;
        case Json::Type::Array: {
            out += '[';
            bool first = true;
            for (const Json& e : v.elements()) {
                if (!first) out += ',';
                first = false;
                if (pretty) newLine(out, indent, depth + 1);
                write(e, out, indent, depth + 1);
            }
            // If first is still true the array was empty, and skipping the line break keeps it as
            // [] even when indenting.
            if (pretty && !first) newLine(out, indent, depth);
            out += ']';
            return;
        }
        case Json::Type::Object: {
            out += '{';
            bool first = true;
            for (const Json::Member& m : v.members()) {
                if (!first) out += ',';
                first = false;
                if (pretty) newLine(out, indent, depth + 1);
                // Keys take the same path as string values, so they get the same escaping and
                // UTF-8 replacement.
                writeString(m.first, out);
                out += pretty ? ": " : ":";
                write(m.second, out, indent, depth + 1);
            }
            if (pretty && !first) newLine(out, indent, depth);
            out += '}';
            return;
        }
    }
}

}  // namespace

std::string Json::dump(int indent) const {
    std::string out;
    // Starting at depth 0 puts the outermost closing bracket at the left margin; no newline
    // follows it.
    write(*this, out, indent, 0);
    return out;
}

}  // namespace qb
