/*
 * Turns an object graph into a byte stream. Run seeds a queue with the root and WriteObject
 * handles its ids one by one, while Reference appends an object when a member first points at it,
 * so nested objects do not recurse and cycles end. One counter, nextId, numbers objects, libraries
 * and texts alike, so the order of calls decides the ids in the stream. Helpers report trouble by
 * storing a message through Fail and returning false; callers pass that up, and Run then returns
 * the error instead of the bytes gathered in out.
 */
#include "src/progression/nrbf/NrbfWriter.h"

#include <bit>
#include <deque>
#include <string_view>

#include "src/progression/nrbf/NrbfWire.h"

namespace tessvane::progression::nrbf {

namespace {

// Decides whether a record can go out as ClassWithId, so it must compare everything such a record
// leaves out: the class, and the names, order and declared types of its members, but not their
// values. The same members in another order are a different layout.
bool SameLayout(const ClassRecord& a, const ClassRecord& b) {
    if (a.libraryName != b.libraryName || a.className != b.className ||
        a.members.size() != b.members.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        const Member& x = a.members[i];
        const Member& y = b.members[i];
        if (x.name != y.name || x.binaryType != y.binaryType || x.typeName != y.typeName ||
            x.typeLibrary != y.typeLibrary) {
            return false;
        }
        if (x.binaryType == BinaryType::Primitive && x.primitiveType != y.primitiveType) {
            return false;
        }
    }
    return true;
}

// The primitive type a value holds, or nothing for null, text and references.
bool PrimitiveTypeOfValue(const Value& value, PrimitiveType& type) {
    // Sets type only when it returns true. The lambda is instantiated for each alternative, and if
    // constexpr keeps PrimitiveTypeOf from being instantiated for the three that have no primitive
    // type.
    return std::visit(
        [&type](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null> || std::is_same_v<T, Text> ||
                          std::is_same_v<T, ObjectRef>) {
                return false;
            } else {
                type = PrimitiveTypeOf<T>();
                return true;
            }
        },
        value);
}

class Writer {
  public:
    explicit Writer(const Graph& source) : graph(source) {}

    Result<std::vector<std::uint8_t>> Run() {
        if (!graph.Root()) {
            return Error{"the root object " + std::to_string(graph.rootId) +
                         " is not in the graph"};
        }
        // The root is numbered before anything else, so it gets 1, and its entry in fileIds lets a
        // member that points back to the root use that id instead of queueing it again.
        const std::int32_t rootFileId = nextId++;
        fileIds[graph.rootId] = rootFileId;
        queue.push_back(graph.rootId);

        U8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        I32(rootFileId);
        I32(-1);  // header id
        I32(1);   // major version
        I32(0);   // minor version
        while (!queue.empty()) {
            const std::int32_t id = queue.front();
            queue.pop_front();
            if (!WriteObject(id))
                return Error{error};
        }
        U8(static_cast<std::uint8_t>(RecordType::MessageEnd));
        return std::move(out);
    }

  private:
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }

    void U8(std::uint8_t v) { out.push_back(v); }
    template <class T>
    void LittleEndian(T v) {
        static_assert(std::is_unsigned_v<T>);
        // Shifting puts the low byte first on any host: 0x01020304 goes out as 04 03 02 01, and
        // -1, cast to unsigned by I32, as four FF bytes.
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void I32(std::int32_t v) { LittleEndian(static_cast<std::uint32_t>(v)); }

    bool LengthPrefixed(std::string_view text, std::string_view what) {
        if (text.size() > wire::kMaxLength)
            return Fail(std::string(what) + " is too long");
        if (!wire::IsValidUtf8(text))
            return Fail(std::string(what) + " is not valid UTF-8");
        auto length = static_cast<std::uint32_t>(text.size());
        // Seven bits a byte, lowest group first, with the high bit set while more follow: 300
        // gives AC 02, and an empty text gives the single byte 00. The prefix counts bytes, not
        // characters.
        while (length >= 0x80) {
            U8(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        U8(static_cast<std::uint8_t>(length));
        out.insert(out.end(), text.begin(), text.end());
        return true;
    }

    // .NET writes a char as its UTF-8 bytes; a lone surrogate has none and becomes U+FFFD.
    void Char(char16_t c) {
        // One UTF-16 unit is at most 0xFFFF, so three bytes are enough: U+20AC becomes E2 82 AC.
        // No length precedes them, as the lead byte tells how many follow.
        std::uint32_t cp = c;
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        if (cp < 0x80) {
            U8(static_cast<std::uint8_t>(cp));
        } else if (cp < 0x800) {
            U8(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
            U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
        } else {
            U8(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
            U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
        }
    }

    bool Primitive(const Value& value, const std::string& memberName) {
        return std::visit(
            [&](const auto& v) -> bool {
                using T = std::decay_t<decltype(v)>;
                // bool and char16_t are integral types too, so their branches must stay ahead of
                // the is_integral one, where a char would go out as two raw bytes. The width
                // written follows from the type held, not the type declared, so ValidateLayout has
                // to match the two first.
                if constexpr (std::is_same_v<T, bool>) {
                    U8(v ? 1 : 0);
                } else if constexpr (std::is_same_v<T, char16_t>) {
                    Char(v);
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    if (!wire::IsDecimalText(v.text)) {
                        return Fail("member '" + memberName + "' holds '" + v.text +
                                    "', which is not a decimal number");
                    }
                    return LengthPrefixed(v.text, "decimal of member '" + memberName + "'");
                } else if constexpr (std::is_same_v<T, float>) {
                    LittleEndian(std::bit_cast<std::uint32_t>(v));
                } else if constexpr (std::is_same_v<T, double>) {
                    LittleEndian(std::bit_cast<std::uint64_t>(v));
                } else if constexpr (std::is_integral_v<T>) {
                    LittleEndian(static_cast<std::make_unsigned_t<T>>(v));
                } else {
                    return Fail("member '" + memberName + "' holds no primitive value");
                }
                return true;
            },
            value);
    }

    bool Library(const std::string& name, std::int32_t& id) {
        auto it = libraries.find(name);
        if (it != libraries.end()) {
            id = it->second;
            return true;
        }
        // The library is a record of its own, so this must not be called once a class record has
        // been started. Later uses of the same name find the id in the map and write nothing.
        id = nextId++;
        libraries.emplace(name, id);
        U8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
        I32(id);
        return LengthPrefixed(name, "library name");
    }

    bool Reference(std::int32_t graphId, const std::string& memberName) {
        if (!graph.objects.count(graphId)) {
            return Fail("member '" + memberName + "' refers to object " + std::to_string(graphId) +
                        ", which is not in the graph");
        }
        // The placeholder 0 lets one lookup both test and insert, and only a new object uses up an
        // id. That id is final at once, although the object's own record follows later from the
        // queue, where WriteObject relies on the check above to find it.
        auto [it, isNew] = fileIds.emplace(graphId, 0);
        if (isNew) {
            it->second = nextId++;
            queue.push_back(graphId);
        }
        U8(static_cast<std::uint8_t>(RecordType::MemberReference));
        I32(it->second);
        return true;
    }

    // Runs before any byte of the record is written, also for one that will go out as ClassWithId,
    // since an equal layout says nothing about the values held. Object members pass here, and
    // MemberValue decides by the value itself.
    bool ValidateLayout(const ClassRecord& record) {
        if (record.members.size() > wire::kMaxLength)
            return Fail("too many members");
        for (const Member& m : record.members) {
            switch (m.binaryType) {
                case BinaryType::Primitive:
                    if (!IsValuePrimitive(m.primitiveType)) {
                        return Fail("member '" + m.name + "' has primitive type " +
                                    Describe(m.primitiveType) + ", which cannot be written");
                    }
                    if (!HoldsPrimitive(m.value, m.primitiveType)) {
                        return Fail("member '" + m.name + "' is declared " +
                                    Describe(m.primitiveType) + " but holds another value");
                    }
                    break;
                case BinaryType::String:
                    if (!std::holds_alternative<Null>(m.value) &&
                        !std::holds_alternative<Text>(m.value)) {
                        return Fail("text member '" + m.name + "' holds a non-text value");
                    }
                    break;
                case BinaryType::Object:
                    break;
                case BinaryType::SystemClass:
                case BinaryType::Class:
                    if (m.binaryType == BinaryType::Class && m.typeLibrary.empty()) {
                        return Fail("class member '" + m.name + "' names no library");
                    }
                    if (!std::holds_alternative<Null>(m.value) &&
                        !std::holds_alternative<ObjectRef>(m.value)) {
                        return Fail("class member '" + m.name + "' holds no object reference");
                    }
                    break;
                default:
                    return Fail("member '" + m.name + "' has binary type " +
                                Describe(m.binaryType) + ", which is not supported");
            }
        }
        return true;
    }

    bool WriteObject(std::int32_t graphId) {
        const ClassRecord& record = graph.objects.at(graphId);
        const std::int32_t fileId = fileIds.at(graphId);
        if (!ValidateLayout(record))
            return false;

        // Points into written, and stays valid because the vector grows only in the branch where
        // no match was found. Records that match are not added, so the scan covers just the
        // distinct layouts.
        const Written* previous = nullptr;
        for (const Written& w : written) {
            if (SameLayout(*w.record, record)) {
                previous = &w;
                break;
            }
        }
        if (previous) {
            U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
            I32(fileId);
            I32(previous->fileId);
        } else {
            const bool system = record.libraryName.empty();
            std::int32_t libraryId = 0;
            if (!system && !Library(record.libraryName, libraryId))
                return false;
            // The libraries go out before the first byte of the class, as one record cannot sit
            // inside the header of another. 0 stands for a member without a library; nextId starts
            // at 1, so it is never a real id.
            std::vector<std::int32_t> memberLibraries(record.members.size(), 0);
            for (std::size_t i = 0; i < record.members.size(); ++i) {
                const Member& m = record.members[i];
                if (m.binaryType == BinaryType::Class &&
                    !Library(m.typeLibrary, memberLibraries[i])) {
                    return false;
                }
            }
            U8(static_cast<std::uint8_t>(system ? RecordType::SystemClassWithMembersAndTypes
                                                : RecordType::ClassWithMembersAndTypes));
            I32(fileId);
            if (!LengthPrefixed(record.className, "class name"))
                return false;
            I32(static_cast<std::int32_t>(record.members.size()));
            // The layout is grouped by kind, not by member: an int and a string member give both
            // names, then both binary type bytes, then the primitive type byte of the int alone,
            // since a String member has no extra data.
            for (const Member& m : record.members) {
                if (!LengthPrefixed(m.name, "member name"))
                    return false;
            }
            for (const Member& m : record.members)
                U8(static_cast<std::uint8_t>(m.binaryType));
            for (std::size_t i = 0; i < record.members.size(); ++i) {
                const Member& m = record.members[i];
                if (m.binaryType == BinaryType::Primitive) {
                    U8(static_cast<std::uint8_t>(m.primitiveType));
                } else if (m.binaryType == BinaryType::SystemClass ||
                           m.binaryType == BinaryType::Class) {
                    if (!LengthPrefixed(m.typeName, "member class name"))
                        return false;
                    if (m.binaryType == BinaryType::Class)
                        I32(memberLibraries[i]);
                }
            }
            if (!system)
                I32(libraryId);
            written.push_back({&record, fileId});
        }

        for (const Member& m : record.members) {
            if (!MemberValue(m))
                return false;
        }
        return true;
    }

    bool MemberValue(const Member& m) {
        // A Primitive member is written bare, as the layout already gives its type; the other
        // values start with a record type byte.
        if (m.binaryType == BinaryType::Primitive)
            return Primitive(m.value, m.name);
        if (std::holds_alternative<Null>(m.value)) {
            U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
            return true;
        }
        if (const auto* text = std::get_if<Text>(&m.value)) {
            if (m.binaryType != BinaryType::String && m.binaryType != BinaryType::Object) {
                return Fail("class member '" + m.name + "' holds a text");
            }
            if (text->Instance()) {
                // Enters the id that nextId++ below is about to use, so nothing may take an id in
                // between. A text with no instance skips this and is written out in full.
                auto [it, isNew] = textIds.emplace(text->Instance(), nextId);
                if (!isNew) {
                    U8(static_cast<std::uint8_t>(RecordType::MemberReference));
                    I32(it->second);
                    return true;
                }
            }
            U8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
            I32(nextId++);
            return LengthPrefixed(*text, "text of member '" + m.name + "'");
        }
        if (const auto* ref = std::get_if<ObjectRef>(&m.value)) {
            if (m.binaryType == BinaryType::String) {
                return Fail("text member '" + m.name + "' holds an object");
            }
            return Reference(ref->id, m.name);
        }
        // A boxed primitive in a member declared as object.
        PrimitiveType type{};
        if (m.binaryType != BinaryType::Object || !PrimitiveTypeOfValue(m.value, type)) {
            return Fail("member '" + m.name + "' holds a value its type cannot carry");
        }
        // The member is declared only as object, so the primitive type has to travel with the
        // value for a reader to know its width.
        U8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
        U8(static_cast<std::uint8_t>(type));
        return Primitive(m.value, m.name);
    }

    struct Written {
        const ClassRecord* record;
        std::int32_t fileId;
    };

    // Held by reference, and written keeps pointers into it, so the graph must outlive the Writer
    // and stay unchanged during Run.
    const Graph& graph;
    std::vector<std::uint8_t> out;
    std::int32_t nextId = 1;
    std::map<std::int32_t, std::int32_t> fileIds;  // graph id -> id in the stream
    std::deque<std::int32_t> queue;                // graph ids still to write
    std::map<std::string, std::int32_t> libraries;
    std::map<const void*, std::int32_t> textIds;  // shared text instance -> its id
    std::vector<Written> written;
    std::string error;
};

}  // namespace

Result<std::vector<std::uint8_t>> NrbfWriter::Write(const Graph& graph) {
    return Writer(graph).Run();
}

}  // namespace tessvane::progression::nrbf
