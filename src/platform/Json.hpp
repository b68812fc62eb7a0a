#pragma once
// The game's JSON value: what its records, snapshots and fetched documents need, and no more. Objects
// keep their members in insertion order (stored formats depend on it). Parsing is strict RFC 8259 and
// never throws (the web build has no exceptions): a bad text gives a discarded value and a reason.
// Dumping is compact unless an indent is asked for; numbers and escapes come out as the game's stored
// records have always been written (shortest round-trip doubles, 12.0 for a whole double, null for a
// non-finite one), and invalid UTF-8 in a string becomes U+FFFD so the output stays valid JSON.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qb {

class Json {
public:
    enum class Type : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object, Discarded };
    using Member = std::pair<std::string, Json>;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : type_(Type::Boolean) { v_.b = b; }
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Json(T n) {
        if constexpr (std::is_signed_v<T>) {
            type_ = Type::Integer;
            v_.i = n;
        } else {
            type_ = Type::Unsigned;
            v_.u = n;
        }
    }
    Json(double d) : type_(Type::Float) { v_.d = d; }
    Json(float f) : Json(static_cast<double>(f)) {}
    Json(const char* s) : Json(std::string(s)) {}
    Json(std::string s);
    /// An object of these members, in this order (a repeated key keeps its first place, last value).
    Json(std::initializer_list<Member> members);

    Json(const Json& other);
    Json(Json&& other) noexcept : type_(other.type_), v_(other.v_) { other.type_ = Type::Null; }
    Json& operator=(const Json& other);
    Json& operator=(Json&& other) noexcept;
    ~Json() { release(); }

    static Json array() { return Json(Type::Array); }
    static Json object() { return Json(Type::Object); }

    /// The value `text` holds; a discarded value (and the reason in `error`) when it is not one JSON
    /// value, optionally surrounded by whitespace.
    static Json parse(std::string_view text, std::string* error = nullptr);
    /// Compact text when indent < 0; otherwise one member or element per line, indented that deep.
    std::string dump(int indent = -1) const;

    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool is_boolean() const { return type_ == Type::Boolean; }
    bool is_number() const { return is_number_integer() || type_ == Type::Float; }
    bool is_number_integer() const { return type_ == Type::Integer || type_ == Type::Unsigned; }
    bool is_number_unsigned() const { return type_ == Type::Unsigned; }
    bool is_number_float() const { return type_ == Type::Float; }
    bool is_string() const { return type_ == Type::String; }
    bool is_array() const { return type_ == Type::Array; }
    bool is_object() const { return type_ == Type::Object; }
    bool is_discarded() const { return type_ == Type::Discarded; }
    /// "null", "boolean", "number", "string", "array", "object" or "discarded".
    const char* type_name() const;

    /// Scalars convert as a C++ cast would (numbers among themselves); a value of another kind reads as
    /// the type's zero.
    template <class T>
    T get() const {
        if constexpr (std::is_same_v<T, bool>) {
            return type_ == Type::Boolean && v_.b;
        } else if constexpr (std::is_same_v<T, std::string>) {
            return type_ == Type::String ? *v_.s : std::string();
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(asDouble());
        } else {
            static_assert(std::is_integral_v<T>);
            if (type_ == Type::Float) return static_cast<T>(v_.d);
            return type_ == Type::Integer    ? static_cast<T>(v_.i)
                   : type_ == Type::Unsigned ? static_cast<T>(v_.u)
                                             : T{};
        }
    }

    /// The text of a string value; empty for any other kind.
    const std::string& str() const;

    /// Members of an object or elements of an array; 0 for null, 1 for any other value.
    size_t size() const;
    bool empty() const { return size() == 0; }

    // Arrays. The writing accessors turn null into an empty array first; reading a value of another
    // kind as an array sees no elements.
    void push_back(Json value) { elements().push_back(std::move(value)); }
    const std::vector<Json>& elements() const;
    std::vector<Json>& elements();
    const Json* begin() const { return elements().data(); }
    const Json* end() const { return begin() + elements().size(); }
    Json* begin() { return elements().data(); }
    Json* end() { return begin() + elements().size(); }

    // Objects. The writing operator[] turns null into an empty object and appends missing keys.
    const std::vector<Member>& members() const;
    const Json* find(std::string_view key) const;
    Json* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    /// The member's value, or a null value when there is none.
    const Json& at(std::string_view key) const;
    Json& operator[](std::string_view key);
    Json& operator[](const char* key) { return (*this)[std::string_view(key)]; }

    /// Same kind and value; numbers compare by value across integer, unsigned and double.
    friend bool operator==(const Json& a, const Json& b);

private:
    explicit Json(Type t);
    double asDouble() const;
    void release();
    friend class JsonParser;

    Type type_ = Type::Null;
    union Value {
        bool b;
        int64_t i;
        uint64_t u;
        double d;
        std::string* s;
        std::vector<Json>* a;
        std::vector<Member>* o;
    } v_{};
};

}  // namespace qb
