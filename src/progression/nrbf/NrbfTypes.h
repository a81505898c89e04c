#pragma once

// The value model of an MS-NRBF (.NET binary formatter) stream: a graph of class
// objects whose members carry their wire types, so what we read can be written back
// byte for byte.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "src/progression/nrbf/NrbfText.h"

namespace tessvane::progression::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// Names for error messages; "unknown (N)" for values outside the enumeration.
std::string Describe(RecordType type);
std::string Describe(BinaryType type);
std::string Describe(PrimitiveType type);

// The primitive types a member value may have here: the numbers, booleans and chars.
// Time spans and dates are not read or written; null and strings are records of their own.
bool IsValuePrimitive(PrimitiveType type);

struct Null {
    bool operator==(const Null&) const = default;
};

// .NET writes a decimal as its invariant text ("-12.50").
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};

// Another object of the same graph, by its id in `Graph::objects`.
struct ObjectRef {
    std::int32_t id = 0;
    bool operator==(const ObjectRef&) const = default;
};

// Null stands for a null text or object. Char is one UTF-16 code unit, as in .NET.
using Value = std::variant<Null, bool, std::uint8_t, char16_t, Decimal, double, std::int16_t,
                           std::int32_t, std::int64_t, std::int8_t, float, std::uint16_t,
                           std::uint32_t, std::uint64_t, Text, ObjectRef>;

// The primitive type code of a C++ value type (only for the primitive alternatives).
template <class>
inline constexpr bool kNotPrimitive = false;

template <class T>
constexpr PrimitiveType PrimitiveTypeOf() {
    if constexpr (std::is_same_v<T, bool>) {
        return PrimitiveType::Boolean;
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return PrimitiveType::Byte;
    } else if constexpr (std::is_same_v<T, char16_t>) {
        return PrimitiveType::Char;
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return PrimitiveType::Decimal;
    } else if constexpr (std::is_same_v<T, double>) {
        return PrimitiveType::Double;
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        return PrimitiveType::Int16;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return PrimitiveType::Int32;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return PrimitiveType::Int64;
    } else if constexpr (std::is_same_v<T, std::int8_t>) {
        return PrimitiveType::SByte;
    } else if constexpr (std::is_same_v<T, float>) {
        return PrimitiveType::Single;
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return PrimitiveType::UInt16;
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return PrimitiveType::UInt32;
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return PrimitiveType::UInt64;
    } else {
        static_assert(kNotPrimitive<T>, "not a primitive member type");
    }
}

// True when `value` holds the C++ type that `type` is read into.
bool HoldsPrimitive(const Value& value, PrimitiveType type);

// Names are shared texts: every object of one class holds the same ones.
struct Member {
    Text name;
    BinaryType binaryType = BinaryType::Primitive;
    PrimitiveType primitiveType = PrimitiveType::Int32;  // only for Primitive
    Text typeName;     // SystemClass and Class: the declared class of the member
    Text typeLibrary;  // Class: the library that defines `typeName`
    Value value;

    bool operator==(const Member&) const = default;
};

template <class T>
Member PrimitiveMember(Text name, T value) {
    Member m;
    m.name = std::move(name);
    m.binaryType = BinaryType::Primitive;
    m.primitiveType = PrimitiveTypeOf<T>();
    m.value = std::move(value);
    return m;
}
// A text member; Null{} for a null text.
Member StringMember(Text name, Value value);
// A member declared as a class of `library` (an empty library: a system class).
Member ClassMember(Text name, Text typeName, Text library, Value value);

struct ClassRecord {
    Text libraryName;  // empty: a system class, written without a library
    Text className;
    std::vector<Member> members;

    const Member* Find(std::string_view memberName) const;
    bool operator==(const ClassRecord&) const = default;
};

// A whole stream: the root object and every object it reaches.
struct Graph {
    std::int32_t rootId = 1;
    std::map<std::int32_t, ClassRecord> objects;

    const ClassRecord* Root() const;
};

struct Error {
    std::string message;
};

// A value or the reason there is none; nothing in this folder throws.
template <class T>
class Result {
  public:
    Result(T value) : v(std::move(value)) {}
    Result(Error error) : v(std::move(error)) {}

    bool ok() const { return v.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v); }
    const T& value() const { return std::get<0>(v); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // Empty when ok().
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(v).message;
    }

  private:
    std::variant<T, Error> v;
};

}  // namespace tessvane::progression::nrbf
