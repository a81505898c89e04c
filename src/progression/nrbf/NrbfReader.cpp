/*
 * Decodes a byte stream in the MS-NRBF format into a graph of class objects keyed by id, refusing
 * malformed or oversized input with a message that gives the byte position. Reader makes one
 * forward pass: the header, then records up to the end mark, with Class and MemberValue calling
 * each other for nested objects. References may point at things not read yet, so they are queued
 * and settled by Resolve before the root is checked. Every step returns false on failure, and the
 * first message recorded is the one reported. A memory budget tied to the input size is charged
 * along the way.
 */
#include "src/progression/nrbf/NrbfReader.h"

#include <bit>
#include <set>
#include <string>

#include "src/progression/nrbf/NrbfWire.h"

namespace tessvane::progression::nrbf {

namespace {

bool IsReadablePrimitive(std::uint8_t code) {
    return IsValuePrimitive(static_cast<PrimitiveType>(code));
}

// These are the records that start an object with an id of its own; Class reads all three.
bool IsClassRecord(RecordType type) {
    return type == RecordType::ClassWithMembersAndTypes ||
           type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithId;
}

// What is being read, for an error message. Built into text only when a message is
// needed: a stream may hold thousands of values of a class with long member names.
class What {
  public:
    // Not explicit, so that call sites can pass a plain literal where a What is expected.
    What(const char* text) : prefix(text) {}
    // "<prefix>member '<member>' of <owner>"; either may be left out.
    What(const char* text, const Text* memberName, const Text* ownerName)
        : prefix(text), member(memberName), owner(ownerName) {}

    // Works on a copy, so the caller's What keeps its own wording for later messages.
    What Within(const char* enclosing) const {
        What w = *this;
        w.outer = enclosing;
        return w;
    }

    // With "the value of " as the outer part, member Score and owner Save, this gives "the value
    // of member 'Score' of Save".
    std::string str() const {
        std::string s = std::string(outer) + prefix;
        if (member)
            s += "member '" + member->str() + "'";
        if (owner)
            s += (member ? " of " : "") + owner->str();
        return s;
    }

  private:
    // All four are borrowed pointers: a What must not outlive the texts it names.
    const char* outer = "";
    const char* prefix = "";
    const Text* member = nullptr;
    const Text* owner = nullptr;
};

// What a decoded stream may take in memory, by the pieces it is made of.
constexpr std::size_t kDecodedBytesPerInputByte = 32;
// The flat part leaves room for short inputs: 100 bytes of data may decode into 65,536 + 3,200 =
// 68,736 bytes.
constexpr std::size_t kDecodedBytesAllowance = 64 * 1024;
// The costs are estimates: the size of the type plus a rough figure for the containers around it.
constexpr std::size_t kObjectCost = sizeof(ClassRecord) + 96;  // map node, id, layout entry
constexpr std::size_t kMemberCost = sizeof(Member) + 48;       // the member, its name check
constexpr std::size_t kTextCost = sizeof(std::string) + 64;    // shared block, map node

class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> input)
        : data(input),
          budget(kDecodedBytesAllowance + kDecodedBytesPerInputByte * input.size()),
          limit(budget) {}

    Result<Graph> Run() {
        // The order matters: Resolve needs every object and text to be known, and the && chain
        // stops at the first step that fails.
        if (!Header() || !Records() || !Resolve() || !CheckRoot())
            return Error{error};
        // graph is a member, not a local, so without std::move it would be copied.
        return std::move(graph);
    }

  private:
    // --- bytes -------------------------------------------------------------------------

    bool Fail(const std::string& message) {
        // Only the first failure is kept, since it is the one nearest the cause. Returning false
        // lets callers write "return Fail(...)".
        if (error.empty())
            error = "at byte " + std::to_string(pos) + ": " + message;
        return false;
    }

    // Accounts for memory the decoded graph takes, before taking it. Shared texts and
    // layouts cost once; every object and member costs its own share.
    bool Spend(std::size_t bytes) {
        // Compared before subtracting, because the unsigned budget would wrap round to a huge
        // value.
        if (bytes <= budget) {
            budget -= bytes;
            return true;
        }
        return Fail("the data would take more than " + std::to_string(limit) +
                    " bytes to hold in memory, far more than its " + std::to_string(data.size()) +
                    " bytes allow; refused");
    }

    // Cannot wrap: pos only advances after a check that this many bytes are left.
    std::size_t Left() const { return data.size() - pos; }

    bool Need(std::size_t n, const What& what) {
        if (Left() < n) {
            return Fail("the data ends inside " + what.str() + " (" + std::to_string(n) +
                        " bytes needed, " + std::to_string(Left()) + " left)");
        }
        return true;
    }

    template <class U>
    bool Raw(U& v, const What& what) {
        static_assert(std::is_unsigned_v<U>);
        if (!Need(sizeof(U), what))
            return false;
        // The least significant byte comes first, whatever the machine's own order: 2C 01 00 00
        // reads as 0x012C = 300. The target is written only once all bytes are known to be there.
        U r = 0;
        for (std::size_t i = 0; i < sizeof(U); ++i)
            r |= static_cast<U>(U(data[pos + i]) << (8 * i));
        pos += sizeof(U);
        v = r;
        return true;
    }

    bool U8(std::uint8_t& v, const What& what) { return Raw(v, what); }

    bool I32(std::int32_t& v, const What& what) {
        std::uint32_t u = 0;
        if (!Raw(u, what))
            return false;
        // The bits are kept as two's complement, so FF FF FF FF becomes -1.
        v = static_cast<std::int32_t>(u);
        return true;
    }

    // The length comes first, in groups of 7 bits with the lowest group first; the high bit of a
    // byte says that another follows. AC 02 is 0x2C + (2 << 7) = 44 + 256 = 300.
    bool LengthPrefixed(std::string& out, const What& what) {
        std::uint32_t length = 0;
        for (std::size_t i = 0; i < wire::kMaxLengthPrefixBytes; ++i) {
            std::uint8_t b = 0;
            if (!U8(b, what.Within("the length of ")))
                return false;
            // The fifth group carries bits 28-30 only; more (or a sixth byte) is out of range.
            if (i == wire::kMaxLengthPrefixBytes - 1 && b > 0x07) {
                return Fail("the length of " + what.str() + " is beyond 2^31 - 1");
            }
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0)
                break;
        }
        // Checked before the copy, so that a false length cannot cause a large allocation.
        if (length > Left()) {
            return Fail(what.str() + " is " + std::to_string(length) + " bytes long but only " +
                        std::to_string(Left()) + " are left");
        }
        out.assign(reinterpret_cast<const char*>(data.data() + pos), length);
        pos += length;
        if (!wire::IsValidUtf8(out))
            return Fail(what.str() + " is not valid UTF-8");
        return true;
    }

    // Charges the budget for the text it stores. The std::string version does not, so a caller
    // that keeps such a string has to call Spend itself, as the Decimal case does.
    bool LengthPrefixed(Text& out, const What& what) {
        std::string text;
        if (!LengthPrefixed(text, what) || !Spend(kTextCost + text.size()))
            return false;
        out = Text(std::move(text));
        return true;
    }

    // A character is stored as UTF-8 of one to three bytes and must fit one UTF-16 unit. E2 82 AC
    // gives 2, then 0x82, then 0x20AC as each following byte adds 6 bits.
    bool CharValue(char16_t& out, const What& what) {
        std::uint8_t b0 = 0;
        if (!U8(b0, what))
            return false;
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        std::uint32_t min = 0;
        if (b0 < 0x80) {
            out = b0;
            return true;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
            min = 0x800;
        } else {
            // Reached by stray continuation bytes and by four-byte forms, whose code points need
            // two UTF-16 units.
            return Fail(what.str() + " is not a UTF-8 encoded UTF-16 unit");
        }
        for (std::size_t i = 0; i < extra; ++i) {
            std::uint8_t b = 0;
            if (!U8(b, what))
                return false;
            if ((b & 0xC0) != 0x80)
                return Fail(what.str() + " is not valid UTF-8");
            cp = (cp << 6) | (b & 0x3F);
        }
        // The minimum rejects overlong forms: C1 81 would decode to 0x41, which has a one-byte
        // form. Surrogate halves are refused because UTF-8 does not allow them.
        if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF))
            return Fail(what.str() + " is not valid UTF-8");
        out = static_cast<char16_t>(cp);
        return true;
    }

    // The type assigned to `out` selects what the Value holds, so each case has to produce exactly
    // the C++ type that matches the stream's type.
    bool Primitive(PrimitiveType type, Value& out, const What& what) {
        switch (type) {
            case PrimitiveType::Boolean: {
                std::uint8_t b = 0;
                if (!U8(b, what))
                    return false;
                // Only 0 and 1 are accepted; any other byte is an error and is not taken as true.
                if (b > 1)
                    return Fail(what.str() + " is a boolean of value " + std::to_string(b));
                out = b == 1;
                return true;
            }
            case PrimitiveType::Byte:
                return Typed<std::uint8_t>(out, what);
            case PrimitiveType::Char: {
                char16_t c = 0;
                if (!CharValue(c, what))
                    return false;
                out = c;
                return true;
            }
            case PrimitiveType::Decimal: {
                std::string text;
                if (!LengthPrefixed(text, what) || !Spend(text.size()))
                    return false;
                if (!wire::IsDecimalText(text))
                    return Fail(what.str() + " is not a decimal number");
                out = Decimal{std::move(text)};
                return true;
            }
            case PrimitiveType::Double: {
                std::uint64_t u = 0;
                if (!Raw(u, what))
                    return false;
                // The bit pattern is taken over unchanged, with no numeric conversion.
                out = std::bit_cast<double>(u);
                return true;
            }
            case PrimitiveType::Single: {
                std::uint32_t u = 0;
                if (!Raw(u, what))
                    return false;
                out = std::bit_cast<float>(u);
                return true;
            }
            case PrimitiveType::Int16:
                return Typed<std::int16_t>(out, what);
            case PrimitiveType::Int32:
                return Typed<std::int32_t>(out, what);
            case PrimitiveType::Int64:
                return Typed<std::int64_t>(out, what);
            case PrimitiveType::SByte:
                return Typed<std::int8_t>(out, what);
            case PrimitiveType::UInt16:
                return Typed<std::uint16_t>(out, what);
            case PrimitiveType::UInt32:
                return Typed<std::uint32_t>(out, what);
            case PrimitiveType::UInt64:
                return Typed<std::uint64_t>(out, what);
            // Both callers test the type with IsReadablePrimitive first, so this catches types
            // that pass the test but have no case here.
            default:
                return Fail(what.str() + " has primitive type " + Describe(type) +
                            ", not supported");
        }
    }

    template <class T>
    bool Typed(Value& out, const What& what) {
        // Read as the unsigned type of the same width, then converted: the byte FE as std::int8_t
        // is -2.
        std::make_unsigned_t<T> u = 0;
        if (!Raw(u, what))
            return false;
        out = static_cast<T>(u);
        return true;
    }

    // --- records -----------------------------------------------------------------------

    bool Header() {
        if (data.empty())
            return Fail("no data");
        std::uint8_t type = 0;
        // The result can be ignored: the data is not empty, so one byte is there.
        U8(type, "the record type");
        if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            return Fail("not an MS-NRBF stream: it starts with " +
                        Describe(static_cast<RecordType>(type)) +
                        " instead of SerializationHeaderRecord");
        }
        // The header id is read only to move past it; nothing uses its value.
        std::int32_t headerId = 0;
        std::int32_t major = 0;
        std::int32_t minor = 0;
        if (!I32(graph.rootId, "the header") || !I32(headerId, "the header") ||
            !I32(major, "the header") || !I32(minor, "the header")) {
            return false;
        }
        // Only version 1.0 is read. Going on with another one would mean guessing at the layout of
        // what follows.
        if (major != 1 || minor != 0) {
            return Fail("unsupported format version " + std::to_string(major) + "." +
                        std::to_string(minor));
        }
        return true;
    }

    // Only libraries, class objects and texts may stand at the top level. The end mark must be the
    // last byte, so trailing data is an error too.
    bool Records() {
        for (;;) {
            std::uint8_t code = 0;
            if (!U8(code, "the next record type"))
                return false;
            const auto type = static_cast<RecordType>(code);
            if (type == RecordType::MessageEnd)
                break;
            if (type == RecordType::BinaryLibrary) {
                if (!Library())
                    return false;
            } else if (IsClassRecord(type)) {
                std::int32_t id = 0;
                if (!Class(type, 0, id))
                    return false;
            } else if (type == RecordType::BinaryObjectString) {
                // Nothing here needs the text itself; String has already filed it under its id for
                // references to find.
                Text ignored;
                if (!String(ignored))
                    return false;
            } else {
                return Fail("unexpected record " + Describe(type));
            }
        }
        if (Left() != 0)
            return Fail(std::to_string(Left()) + " bytes follow the message end");
        return true;
    }

    // Library ids are kept apart from object ids, so a library and an object may have the same
    // number.
    bool Library() {
        std::int32_t id = 0;
        Text name;
        if (!I32(id, "a library id") || !LengthPrefixed(name, "a library name"))
            return false;
        if (name.empty())
            return Fail("library " + std::to_string(id) + " has no name");
        if (!libraries.emplace(id, std::move(name)).second) {
            return Fail("library id " + std::to_string(id) + " appears twice");
        }
        return true;
    }

    // Unlike object references, a library id cannot point forward: its record must come before the
    // first use.
    bool LibraryName(std::int32_t id, Text& out) {
        auto it = libraries.find(id);
        if (it == libraries.end()) {
            return Fail("library id " + std::to_string(id) + " was not defined before");
        }
        out = it->second;
        return true;
    }

    // Objects and texts draw on one set of ids. A number therefore stands for one or the other,
    // never both, and Resolve relies on this when it looks among the texts first.
    bool NewId(std::int32_t id) {
        if (id == 0)
            return Fail("object id 0");
        if (!ids.insert(id).second)
            return Fail("object id " + std::to_string(id) + " appears twice");
        return true;
    }

    bool String(Text& out) {
        std::int32_t id = 0;
        if (!I32(id, "a text id") || !NewId(id) || !LengthPrefixed(out, "a text"))
            return false;
        strings[id] = out;
        return true;
    }

    // The stream lists all names, then all type bytes, then the extra details of those members
    // that need any, hence three loops. For an Int32 member and a String member that is two names,
    // two type bytes and a single primitive type byte. Merging the loops would read the wrong
    // bytes.
    bool Layout(RecordType type, ClassRecord& record) {
        std::int32_t count = 0;
        if (!LengthPrefixed(record.className, "a class name") ||
            !I32(count, What("the member count of ", nullptr, &record.className))) {
            return false;
        }
        // Each member needs at least its name's length and its type byte.
        if (count < 0 || static_cast<std::size_t>(count) > Left() / 2) {
            return Fail(record.className + " declares " + std::to_string(count) +
                        " members, impossible with " + std::to_string(Left()) + " bytes left");
        }
        // Holds views, not copies, so a name's characters must stay in place while its Member
        // moves into the vector and the vector grows.
        std::set<std::string_view> names;
        for (std::int32_t i = 0; i < count; ++i) {
            Member m;
            if (!Spend(kMemberCost) ||
                !LengthPrefixed(m.name, What("a member name of ", nullptr, &record.className))) {
                return false;
            }
            if (!names.insert(m.name.view()).second) {
                return Fail("member '" + m.name + "' of " + record.className + " appears twice");
            }
            record.members.push_back(std::move(m));
        }
        for (Member& m : record.members) {
            std::uint8_t code = 0;
            if (!U8(code, What("the binary type of ", &m.name, nullptr)))
                return false;
            m.binaryType = static_cast<BinaryType>(code);
            // Only the types up to Class are read; array types, which the format numbers higher,
            // end here.
            if (code > static_cast<std::uint8_t>(BinaryType::Class)) {
                return Fail("member '" + m.name + "' of " + record.className + " is of type " +
                            Describe(m.binaryType) + ", which is not supported");
            }
        }
        for (Member& m : record.members) {
            if (m.binaryType == BinaryType::Primitive) {
                std::uint8_t code = 0;
                if (!U8(code, What("the primitive type of ", &m.name, nullptr)))
                    return false;
                m.primitiveType = static_cast<PrimitiveType>(code);
                if (!IsReadablePrimitive(code)) {
                    return Fail("member '" + m.name + "' of " + record.className +
                                " has primitive type " + Describe(m.primitiveType) +
                                ", which is not supported");
                }
            } else if (m.binaryType == BinaryType::SystemClass ||
                       m.binaryType == BinaryType::Class) {
                if (!LengthPrefixed(m.typeName, What("the class of ", &m.name, nullptr)))
                    return false;
                // A system class is given by name alone; any other class also names its library.
                if (m.binaryType == BinaryType::Class) {
                    std::int32_t libraryId = 0;
                    if (!I32(libraryId, What("the library of ", &m.name, nullptr)) ||
                        !LibraryName(libraryId, m.typeLibrary)) {
                        return false;
                    }
                }
            }
        }
        // Library ids follow only in this kind of record, so for a system class libraryName stays
        // as it was.
        if (type == RecordType::ClassWithMembersAndTypes) {
            std::int32_t libraryId = 0;
            if (!I32(libraryId, What("the library of ", nullptr, &record.className)) ||
                !LibraryName(libraryId, record.libraryName)) {
                return false;
            }
        }
        return true;
    }

    // The id is claimed before the members are read, so a nested object that repeats its parent's
    // id is refused. It also goes back through objectId for the parent to refer to.
    bool Class(RecordType type, int depth, std::int32_t& objectId) {
        ClassRecord record;
        if (!I32(objectId, "an object id") || !NewId(objectId) || !Spend(kObjectCost))
            return false;
        if (type == RecordType::ClassWithId) {
            std::int32_t metadataId = 0;
            if (!I32(metadataId, "a class metadata id"))
                return false;
            auto it = layouts.find(metadataId);
            // A ClassWithId record carries no layout; it names an earlier object of the same class
            // whose layout is used again.
            if (it == layouts.end()) {
                return Fail("ClassWithId refers to class " + std::to_string(metadataId) +
                            ", which was not defined before");
            }
            // The names are shared; the members with their values are this object's own.
            if (!Spend(it->second.members.size() * sizeof(Member)))
                return false;
            // The stored layout has no values in it, so this object starts with members that are
            // yet to be read.
            record = it->second;
        } else {
            if (!Layout(type, record) || !Spend(record.members.size() * sizeof(Member)))
                return false;
            // Stored before any value is read, for two reasons: the copy stays free of values, and
            // a nested object of the same class can already refer to it, as in a chain of nodes.
            layouts.emplace(objectId, record);
        }

        // Counts the members still to be set to null by a run that an earlier member began. If the
        // first of three members starts a run of 3, this becomes 2 and the other two are filled
        // without reading a byte.
        std::size_t nullRun = 0;
        for (std::size_t i = 0; i < record.members.size(); ++i) {
            Member& m = record.members[i];
            if (nullRun > 0) {
                // Primitive members are stored as bare values with no record in front, so a run of
                // nulls cannot stand for one.
                if (m.binaryType == BinaryType::Primitive) {
                    return Fail("a run of nulls covers primitive member '" + m.name + "' of " +
                                record.className);
                }
                m.value = Null{};
                --nullRun;
                continue;
            }
            if (!MemberValue(record, i, objectId, depth, nullRun))
                return false;
        }
        // A run of 4 begun at the first of three members would leave 1 here.
        if (nullRun > 0) {
            return Fail("a run of nulls goes past the last member of " + record.className);
        }
        // Added only when complete, so nested objects enter the graph before the object that holds
        // them.
        graph.objects.emplace(objectId, std::move(record));
        return true;
    }

    bool MemberValue(ClassRecord& record, std::size_t index, std::int32_t owner, int depth,
                     std::size_t& nullRun) {
        Member& m = record.members[index];
        const What what("", &m.name, &record.className);
        // A primitive member has no record type byte: its value starts right here.
        if (m.binaryType == BinaryType::Primitive)
            return Primitive(m.primitiveType, m.value, what);

        // Library records may stand in front of a value; the loop files them and reads on. Each
        // pass uses up at least one byte, so it ends with the data at the latest.
        for (;;) {
            std::uint8_t code = 0;
            if (!U8(code, what.Within("the value of ")))
                return false;
            const auto type = static_cast<RecordType>(code);
            if (type == RecordType::BinaryLibrary) {
                if (!Library())
                    return false;
                continue;
            }
            // A member declared as Object may hold a text too; one declared as a particular class
            // may not.
            const bool textAllowed =
                m.binaryType == BinaryType::String || m.binaryType == BinaryType::Object;
            switch (type) {
                case RecordType::ObjectNull:
                    m.value = Null{};
                    return true;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    std::int32_t count = 0;
                    if (type == RecordType::ObjectNullMultiple256) {
                        std::uint8_t small = 0;
                        if (!U8(small, "a null count"))
                            return false;
                        count = small;
                    } else if (!I32(count, "a null count")) {
                        return false;
                    }
                    // The count is signed and may be zero or negative. Without this test the
                    // subtraction below could turn into a huge unsigned run.
                    if (count <= 0)
                        return Fail("a run of " + std::to_string(count) + " nulls");
                    m.value = Null{};
                    // This member takes the first null of the run; Class hands out the rest.
                    nullRun = static_cast<std::size_t>(count) - 1;
                    return true;
                }
                case RecordType::BinaryObjectString: {
                    if (!textAllowed)
                        return Fail(what.str() + " holds a text instead of an object");
                    Text text;
                    if (!String(text))
                        return false;
                    m.value = std::move(text);
                    return true;
                }
                case RecordType::MemberReference: {
                    std::int32_t target = 0;
                    if (!I32(target, "a reference id") || !Spend(sizeof(Pending)))
                        return false;
                    // The target may not have been read yet, so the id is stored for now and
                    // Resolve checks it later.
                    m.value = ObjectRef{target};
                    pending.push_back({owner, index, target});
                    return true;
                }
                case RecordType::MemberPrimitiveTyped: {
                    // A primitive with its type in front is accepted only where the declared type
                    // is Object, since other members already say what they hold.
                    if (m.binaryType != BinaryType::Object) {
                        return Fail(what.str() + " holds a boxed primitive");
                    }
                    std::uint8_t primitive = 0;
                    if (!U8(primitive, "the type of a boxed primitive"))
                        return false;
                    if (!IsReadablePrimitive(primitive)) {
                        return Fail(what.str() + " holds a boxed " +
                                    Describe(static_cast<PrimitiveType>(primitive)) +
                                    ", which is not supported");
                    }
                    return Primitive(static_cast<PrimitiveType>(primitive), m.value, what);
                }
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithId: {
                    if (m.binaryType == BinaryType::String) {
                        return Fail(what.str() + " holds an object instead of a text");
                    }
                    // Class and MemberValue recurse for each level, so the limit keeps deeply
                    // nested data from exhausting the call stack.
                    if (depth + 1 > wire::kMaxNesting)
                        return Fail("objects nested too deeply");
                    std::int32_t child = 0;
                    if (!Class(type, depth + 1, child))
                        return false;
                    // Needs no entry in pending: Class has just added the child to the graph.
                    m.value = ObjectRef{child};
                    return true;
                }
                default:
                    return Fail("unexpected record " + Describe(type) + " as " + what.str());
            }
        }
    }

    // References may point forward, so they are checked once everything is read. A
    // referenced text is shared, not copied.
    bool Resolve() {
        for (const Pending& p : pending) {
            // at() finds the owner: its object was added when its members were done, and a failure
            // before that would have ended the reading.
            ClassRecord& owner = graph.objects.at(p.owner);
            Member& m = owner.members[p.member];
            if (auto s = strings.find(p.target); s != strings.end()) {
                if (m.binaryType != BinaryType::String && m.binaryType != BinaryType::Object) {
                    return Fail("member '" + m.name + "' of " + owner.className +
                                " refers to a text instead of an object");
                }
                // The reference is replaced by the text itself, while a reference to an object
                // stays an ObjectRef for users of the graph to follow.
                m.value = s->second;
            } else if (graph.objects.count(p.target)) {
                if (m.binaryType == BinaryType::String) {
                    return Fail("member '" + m.name + "' of " + owner.className +
                                " refers to an object instead of a text");
                }
            } else {
                return Fail("member '" + m.name + "' of " + owner.className + " refers to object " +
                            std::to_string(p.target) + ", which is not in the data");
            }
        }
        return true;
    }

    // The header names the root before any object is read, so this can only be tested at the end.
    // A root that is a text gets its own message.
    bool CheckRoot() {
        if (graph.objects.count(graph.rootId))
            return true;
        if (strings.count(graph.rootId))
            return Fail("the root is a text, not a class object");
        return Fail("the root object " + std::to_string(graph.rootId) + " is not in the data");
    }

    // Owner id and member index are kept instead of a pointer, because the record is still a local
    // in Class and is moved into the graph afterwards.
    struct Pending {
        std::int32_t owner;
        std::size_t member;
        std::int32_t target;
    };

    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
    // Must be declared before limit, which is initialised from it. The budget shrinks with use,
    // while limit keeps the starting figure for the error message.
    std::size_t budget;
    const std::size_t limit;
    std::string error;
    Graph graph;
    std::map<std::int32_t, Text> libraries;
    std::map<std::int32_t, ClassRecord> layouts;  // by the id of the object that defined it
    std::map<std::int32_t, Text> strings;
    std::set<std::int32_t> ids;
    std::vector<Pending> pending;
};

}  // namespace

// Each call gets a Reader of its own, because position, budget and tables are used up by one run
// and Run moves the graph out.
Result<Graph> NrbfReader::Read(std::span<const std::uint8_t> bytes) {
    return Reader(bytes).Run();
}

}  // namespace tessvane::progression::nrbf
