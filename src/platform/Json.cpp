/*
 * Implements ownership, access and comparison for a tagged JSON value. The type tag decides which
 * union member is live, and strings, arrays and objects sit behind owning pointers, so
 * construction, copying, moving and release must keep tag and pointer in step. Reads of the wrong
 * kind fall back to shared empty values, while writes turn null into the container they need.
 * Objects are vectors of pairs searched linearly, which preserves insertion order.
 */
#include "platform/Json.hpp"

#include "platform/Assert.hpp"

namespace qb {
namespace {

const std::vector<Json>& noElements() {
    static const std::vector<Json> none;
    return none;
}
const std::vector<Json::Member>& noMembers() {
    static const std::vector<Json::Member> none;
    return none;
}

}  // namespace

// A container tag gets its vector at once, because readers dereference the pointer on the strength
// of the tag alone.
Json::Json(Type t) : type_(t) {
    if (t == Type::Array) v_.a = new std::vector<Json>();
    if (t == Type::Object) v_.o = new std::vector<Member>();
}

Json::Json(std::string s) : type_(Type::String) { v_.s = new std::string(std::move(s)); }

Json::Json(std::initializer_list<Member> members) : Json(Type::Object) {
    // Going through operator[] settles repeated keys: a=1, b=2, a=3 ends as a=3, b=2.
    for (const Member& m : members) (*this)[m.first] = m.second;
}

// Copying the union first covers the scalars; for heap kinds it briefly shares the other's
// pointer, which a deep copy then replaces.
Json::Json(const Json& other) : type_(other.type_), v_(other.v_) {
    if (type_ == Type::String) v_.s = new std::string(*other.v_.s);
    if (type_ == Type::Array) v_.a = new std::vector<Json>(*other.v_.a);
    if (type_ == Type::Object) v_.o = new std::vector<Member>(*other.v_.o);
}

Json& Json::operator=(const Json& other) {
    // The full copy exists before anything is released, so assigning a value from inside this one
    // works.
    if (this != &other) *this = Json(other);
    return *this;
}

Json& Json::operator=(Json&& other) noexcept {
    if (this != &other) {
        // `other` may live inside this value (a member moved up to replace its parent): detach first.
        const Type t = other.type_;
        const Value v = other.v_;
        // Once marked null, the other value no longer owns the payload, so release() may destroy
        // it along with its parent and the locals still hold what is needed.
        other.type_ = Type::Null;
        release();
        type_ = t;
        v_ = v;
    }
    return *this;
}

void Json::release() {
    if (type_ == Type::String) delete v_.s;
    if (type_ == Type::Array) delete v_.a;
    if (type_ == Type::Object) delete v_.o;
    // Resetting the tag prevents a second delete; the stale pointer stays in the union but is no
    // longer read.
    type_ = Type::Null;
}

const char* Json::type_name() const {
    switch (type_) {
        case Type::Null:
            return "null";
        case Type::Boolean:
            return "boolean";
        case Type::Integer:
        case Type::Unsigned:
        case Type::Float:
            return "number";
        case Type::String:
            return "string";
        case Type::Array:
            return "array";
        case Type::Object:
            return "object";
        case Type::Discarded:
            break;
    }
    return "discarded";
}

double Json::asDouble() const {
    switch (type_) {
        case Type::Float:
            return v_.d;
        case Type::Integer:
            return static_cast<double>(v_.i);
        case Type::Unsigned:
            return static_cast<double>(v_.u);
        default:
            return 0;
    }
}

const std::string& Json::str() const {
    static const std::string none;
    return type_ == Type::String ? *v_.s : none;
}

size_t Json::size() const {
    if (type_ == Type::Array) return v_.a->size();
    if (type_ == Type::Object) return v_.o->size();
    return type_ == Type::Null ? 0 : 1;
}

const std::vector<Json>& Json::elements() const { return type_ == Type::Array ? *v_.a : noElements(); }

std::vector<Json>& Json::elements() {
    if (type_ == Type::Null) *this = array();
    QB_ASSERT(type_ == Type::Array && "only an array or null has elements to change");
    return *v_.a;
}

const std::vector<Json::Member>& Json::members() const { return type_ == Type::Object ? *v_.o : noMembers(); }

const Json* Json::find(std::string_view key) const {
    for (const Member& m : members())
        if (m.first == key) return &m.second;
    return nullptr;
}

Json* Json::find(std::string_view key) {
    return const_cast<Json*>(static_cast<const Json*>(this)->find(key));
}

const Json& Json::at(std::string_view key) const {
    // Returning a shared null lets lookups chain: a missing key gives null, which itself has no
    // members.
    static const Json null;
    const Json* v = find(key);
    return v ? *v : null;
}

Json& Json::operator[](std::string_view key) {
    if (type_ == Type::Null) *this = object();
    QB_ASSERT(type_ == Type::Object && "only an object or null has members to change");
    if (Json* v = find(key)) return *v;
    // Appending may reallocate the vector, which invalidates references and pointers to members
    // obtained earlier.
    v_.o->emplace_back(std::string(key), Json());
    return v_.o->back().second;
}

bool operator==(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        if (a.is_number_integer() && b.is_number_integer()) {
            // Compared as integers: a double would merge neighbours above 2^53.
            const bool aNeg = a.type_ == Json::Type::Integer && a.v_.i < 0;
            const bool bNeg = b.type_ == Json::Type::Integer && b.v_.i < 0;
            // Negative integers wrap when read as uint64_t, so -1 would match 18446744073709551615
            // without the sign comparison.
            return aNeg == bNeg && a.get<uint64_t>() == b.get<uint64_t>();
        }
        return a.asDouble() == b.asDouble();
    }
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
        case Json::Type::Boolean:
            return a.v_.b == b.v_.b;
        case Json::Type::String:
            return *a.v_.s == *b.v_.s;
        case Json::Type::Array:
            return *a.v_.a == *b.v_.a;
        case Json::Type::Object:
            // Members are compared pairwise in stored order, so objects with the same members in a
            // different order are unequal.
            return *a.v_.o == *b.v_.o;
        default:
            return true;  // null, discarded
    }
}

}  // namespace qb
