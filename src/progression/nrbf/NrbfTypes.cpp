/*
 * Turns wire codes into names for messages, ties primitive codes to the alternatives of `Value`,
 * and builds and looks up the parts of a graph. The code enumerations have a fixed one-byte
 * underlying type, so a variable can hold a byte that has no enumerator; the switches here give
 * such codes a defined answer. The two member builders fill in the declared wire type next to the
 * value without comparing them. Lookups hand out pointers into the record or graph they search,
 * and null when there is no match.
 */
#include "src/progression/nrbf/NrbfTypes.h"

namespace tessvane::progression::nrbf {

namespace {
std::string Unknown(unsigned code) {
    return "unknown (" + std::to_string(code) + ")";
}
}  // namespace

// Takes a record code and returns its printable name, which need not match the enumerator: the
// stream header is reported as SerializationHeaderRecord.
std::string Describe(RecordType type) {
    switch (type) {
        case RecordType::SerializedStreamHeader:
            return "SerializationHeaderRecord";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "MethodCall";
        case RecordType::MethodReturn:
            return "MethodReturn";
    }
    // Reached by codes without a case, since the switch has no default: a record type of 18 gives
    // "unknown (18)".
    return Unknown(static_cast<unsigned>(type));
}

// Must accept the same codes as `HoldsPrimitive` and `PrimitiveTypeOf`; a type added to one has to
// be added to the others.
bool IsValuePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
        case PrimitiveType::Double:
        case PrimitiveType::Int16:
        case PrimitiveType::Int32:
        case PrimitiveType::Int64:
        case PrimitiveType::SByte:
        case PrimitiveType::Single:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64:
            return true;
        // TimeSpan, DateTime, Null and String end here, as do codes without an enumerator, such as
        // 4.
        default:
            return false;
    }
}

std::string Describe(BinaryType type) {
    switch (type) {
        case BinaryType::Primitive:
            return "Primitive";
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "SystemClass";
        case BinaryType::Class:
            return "Class";
        case BinaryType::ObjectArray:
            return "ObjectArray";
        case BinaryType::StringArray:
            return "StringArray";
        case BinaryType::PrimitiveArray:
            return "PrimitiveArray";
    }
    return Unknown(static_cast<unsigned>(type));
}

std::string Describe(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    return Unknown(static_cast<unsigned>(type));
}

// Compares the alternative held, with no numeric conversion: an int32_t of 5 matches Int32 but not
// Int64, and a uint8_t matches Byte but not SByte.
bool HoldsPrimitive(const Value& value, PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return std::holds_alternative<bool>(value);
        case PrimitiveType::Byte:
            return std::holds_alternative<std::uint8_t>(value);
        case PrimitiveType::Char:
            return std::holds_alternative<char16_t>(value);
        case PrimitiveType::Decimal:
            return std::holds_alternative<Decimal>(value);
        case PrimitiveType::Double:
            return std::holds_alternative<double>(value);
        case PrimitiveType::Int16:
            return std::holds_alternative<std::int16_t>(value);
        case PrimitiveType::Int32:
            return std::holds_alternative<std::int32_t>(value);
        case PrimitiveType::Int64:
            return std::holds_alternative<std::int64_t>(value);
        case PrimitiveType::SByte:
            return std::holds_alternative<std::int8_t>(value);
        case PrimitiveType::Single:
            return std::holds_alternative<float>(value);
        case PrimitiveType::UInt16:
            return std::holds_alternative<std::uint16_t>(value);
        case PrimitiveType::UInt32:
            return std::holds_alternative<std::uint32_t>(value);
        case PrimitiveType::UInt64:
            return std::holds_alternative<std::uint64_t>(value);
        // False even for String with a `Text` value, or Null with a `Null` value, because neither
        // counts as a value primitive here.
        default:
            return false;
    }
}

// `primitiveType` keeps its default. It has no meaning for a text, but the defaulted `Member`
// comparison still includes it, so a different leftover would make equal members unequal.
Member StringMember(Text name, Value value) {
    Member m;
    m.name = std::move(name);
    m.binaryType = BinaryType::String;
    m.value = std::move(value);
    return m;
}

Member ClassMember(Text name, Text typeName, Text library, Value value) {
    Member m;
    m.name = std::move(name);
    // The library has to be tested before it is moved from below. Moving a `Text` leaves its
    // shared pointer null, so a later test would see an empty text and mark every member as
    // SystemClass.
    m.binaryType = library.empty() ? BinaryType::SystemClass : BinaryType::Class;
    m.typeName = std::move(typeName);
    m.typeLibrary = std::move(library);
    m.value = std::move(value);
    return m;
}

// Scans in stored order and compares characters exactly, case included. With duplicate names the
// first one wins. The pointer refers into `members`, so changes to that vector can invalidate it.
const Member* ClassRecord::Find(std::string_view memberName) const {
    for (const Member& m : members) {
        if (m.name == memberName)
            return &m;
    }
    // Null means no such member; a member whose value is null is still found and holds `Null`.
    return nullptr;
}

// A default-constructed graph has root id 1 but no objects, so this gives null. Because `objects`
// is a map, the pointer survives adding other objects, but not erasing the root or destroying the
// graph.
const ClassRecord* Graph::Root() const {
    auto it = objects.find(rootId);
    return it == objects.end() ? nullptr : &it->second;
}

}  // namespace tessvane::progression::nrbf
