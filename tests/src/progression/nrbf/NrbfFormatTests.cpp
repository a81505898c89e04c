/*
 * Checks NrbfWriter and NrbfReader against each other and against byte sequences spelled out by
 * hand. Graphs go through MustWrite and back through MustRead to show that no value is lost, while
 * the hand-written bytes pin the layout itself, which a matching mistake on both sides would
 * otherwise hide. Object ids need not survive the trip, because the writer numbers objects afresh
 * from the root, so ids are compared with those of the stream. The last two tests feed broken
 * streams to the reader and inexpressible graphs to the writer, and look for a given phrase in the
 * returned error.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "src/progression/nrbf/NrbfReader.h"
#include "src/progression/nrbf/NrbfWriter.h"
#include "tests/src/progression/nrbf/NrbfTestBytes.h"

namespace tessvane::progression::nrbf {
namespace {

using testing::Bytes;

// The object gets id 1 because that is the root id a Graph has unless it is set. In the stream the
// root takes id 1 and its library id 2, so the first text or object inside it becomes 3, a number
// the expected bytes below rely on.
Graph OneObject(std::vector<Member> members, std::string library = "Lib") {
    Graph g;
    g.objects[1] = ClassRecord{std::move(library), "Ns.Thing", std::move(members)};
    return g;
}

// Uses EXPECT because ASSERT can only be used in functions returning void. After a failure the
// caller therefore carries on with an empty vector. The error is evaluated only when the check
// fails, so a successful result is never asked for one.
std::vector<std::uint8_t> MustWrite(const Graph& g) {
    auto bytes = NrbfWriter::Write(g);
    EXPECT_TRUE(bytes) << bytes.error();
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// Follows the same convention as MustWrite: a failed read is reported here and the caller goes on
// with an empty graph, so a test that dereferences the root should check it first.
Graph MustRead(const std::vector<std::uint8_t>& bytes) {
    auto graph = NrbfReader::Read(bytes);
    EXPECT_TRUE(graph) << graph.error();
    return graph ? *graph : Graph{};
}

// Matches at any byte offset, not just where a record starts. Needles should therefore include the
// bytes after the record number, such as the id, to make a chance match unlikely. An empty needle
// is always found.
bool Contains(const std::vector<std::uint8_t>& hay, const std::vector<std::uint8_t>& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

TEST(NrbfPrimitives, EveryTypeRoundTripsAtItsLimits) {
    using L8 = std::numeric_limits<std::int8_t>;
    using L16 = std::numeric_limits<std::int16_t>;
    using L32 = std::numeric_limits<std::int32_t>;
    using L64 = std::numeric_limits<std::int64_t>;
    // The three chars need one, two and three UTF-8 bytes. The decimal is carried as text, so all
    // 30 of its digits must come back, far more than a double could hold.
    const std::vector<Member> members = {
        PrimitiveMember("f", false),
        PrimitiveMember("t", true),
        PrimitiveMember("u8", std::uint8_t{255}),
        PrimitiveMember("c1", u'A'),
        PrimitiveMember("c2", u'é'),
        PrimitiveMember("c3", u'€'),
        PrimitiveMember("dec", Decimal{"-79228162514264337593543950335.5"}),
        PrimitiveMember("d", -1.5e308),
        PrimitiveMember("dz", -0.0),
        PrimitiveMember("i16", L16::min()),
        PrimitiveMember("i32", L32::min()),
        PrimitiveMember("i64", L64::min()),
        PrimitiveMember("i8", L8::min()),
        PrimitiveMember("s", std::numeric_limits<float>::denorm_min()),
        PrimitiveMember("u16", std::numeric_limits<std::uint16_t>::max()),
        PrimitiveMember("u32", std::numeric_limits<std::uint32_t>::max()),
        PrimitiveMember("u64", std::numeric_limits<std::uint64_t>::max()),
    };
    const Graph g = OneObject(members);
    const Graph back = MustRead(MustWrite(g));
    ASSERT_NE(back.Root(), nullptr);
    EXPECT_EQ(*back.Root(), *g.Root());
    // The comparison above cannot see a lost sign, because -0.0 == 0.0 is true, so the sign bit is
    // checked by itself.
    EXPECT_TRUE(std::signbit(std::get<double>(back.Root()->Find("dz")->value)));
}

// Fits an object with a single primitive member, where the value is the last thing before the
// MessageEnd byte.
struct WireCase {
    Member member;
    std::vector<std::uint8_t> bytes;  // the value as it must appear after the layout
};

TEST(NrbfPrimitives, ValuesAreLittleEndianAndCharsUtf8) {
    // For example, 1.5 as a double is 0x3FF8000000000000 and as a float 0x3FC00000, so both end in
    // 0x3F once the low byte comes first. A decimal is a length-prefixed text, hence the leading 3
    // before its three characters.
    const WireCase cases[] = {
        {PrimitiveMember("v", 1.5), {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        {PrimitiveMember("v", 1.5f), {0, 0, 0xC0, 0x3F}},
        {PrimitiveMember("v", std::int64_t{-2}), {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {PrimitiveMember("v", std::int16_t{0x1234}), {0x34, 0x12}},
        {PrimitiveMember("v", u'€'), {0xE2, 0x82, 0xAC}},
        {PrimitiveMember("v", u'\xD800'), {0xEF, 0xBF, 0xBD}},  // lone surrogate: U+FFFD
        {PrimitiveMember("v", Decimal{"1.5"}), {3, '1', '.', '5'}},
    };
    for (const WireCase& c : cases) {
        const auto bytes = MustWrite(OneObject({c.member}));
        // value, then MessageEnd
        ASSERT_GT(bytes.size(), c.bytes.size() + 1);
        // Counts back from the end so that the test need not know the size of the header and class
        // layout. For the two-byte Int16 in a stream of N bytes this takes offsets N-3 and N-2 and
        // leaves out the MessageEnd at N-1. The size check before it keeps the range from starting
        // ahead of the buffer.
        const std::vector<std::uint8_t> tail(bytes.end() - 1 - c.bytes.size(), bytes.end() - 1);
        EXPECT_EQ(tail, c.bytes) << Describe(c.member.primitiveType);
    }
}

TEST(NrbfStrings, LengthPrefixGrowsBySevenBits) {
    // Each prefix byte carries seven bits of the length, so the cases sit at the steps: 127 is the
    // last length with one byte, 16383 the last with two, and 2097152, which is 2^21, the first
    // with four.
    const struct {
        std::size_t length;
        std::size_t prefix;
    } cases[] = {{0, 1}, {1, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {2097152, 4}};
    // The size with an empty text, which already includes one prefix byte of value 0. That byte is
    // taken off again below: a length of 128 gives base - 1 + 2 + 128.
    const std::size_t base = MustWrite(OneObject({StringMember("s", "")})).size();
    for (const auto& c : cases) {
        const Graph g = OneObject({StringMember("s", std::string(c.length, 'x'))});
        const auto bytes = MustWrite(g);
        EXPECT_EQ(bytes.size(), base - 1 + c.prefix + c.length) << c.length;
        EXPECT_EQ(*MustRead(bytes).Root(), *g.Root()) << c.length;
    }
}

TEST(NrbfStrings, NullAndEmptyTextsAreDistinct) {
    // The third text mixes characters of one, two and four UTF-8 bytes. The text in the middle
    // gets id 3 because a null takes no id.
    const Graph g =
        OneObject({StringMember("n", Null{}), StringMember("e", ""), StringMember("u", "żółw 🐢")});
    const auto bytes = MustWrite(g);
    EXPECT_EQ(*MustRead(bytes).Root(), *g.Root());
    // ObjectNull for the first, a string record with id 3 and length 0 for the second.
    EXPECT_TRUE(Contains(bytes, {10, 6, 3, 0, 0, 0, 0}));
}

TEST(NrbfGraph, SharedAndCyclicObjectsUseReferencesAndClassWithId) {
    Graph g;
    // Ids away from 1 show that the writer follows rootId and does not simply copy the graph's ids
    // into the stream.
    g.rootId = 40;
    g.objects[40] =
        ClassRecord{"Lib",
                    "Node",
                    {ClassMember("next", "Node", "Lib", ObjectRef{41}),
                     ClassMember("other", "Node", "Lib", ObjectRef{41}), PrimitiveMember("v", 1)}};
    // Points back at object 40 and so closes a cycle. A writer that followed references without
    // remembering the objects already numbered would never finish.
    g.objects[41] =
        ClassRecord{"Lib",
                    "Node",
                    {ClassMember("next", "Node", "Lib", ObjectRef{40}),
                     ClassMember("other", "Node", "Lib", Null{}), PrimitiveMember("v", 2)}};
    const auto bytes = MustWrite(g);
    // The second Node: ClassWithId 3 (referenced third after root 1 and library 2)
    // reusing the metadata of object 1.
    EXPECT_TRUE(Contains(bytes, {1, 3, 0, 0, 0, 1, 0, 0, 0}));
    // Both members of the root refer to object 3.
    EXPECT_TRUE(Contains(bytes, {9, 3, 0, 0, 0, 9, 3, 0, 0, 0}));

    const Graph back = MustRead(bytes);
    ASSERT_NE(back.Root(), nullptr);
    // Object 40 has become 1 and object 41 has become 3, since the library took 2.
    EXPECT_EQ(back.rootId, 1);
    const auto next = std::get<ObjectRef>(back.Root()->members[0].value);
    // Sharing has to survive: two equal ids mean one object held twice, not two copies of it.
    EXPECT_EQ(std::get<ObjectRef>(back.Root()->members[1].value), next);
    const ClassRecord& second = back.objects.at(next.id);
    EXPECT_EQ(std::get<std::int32_t>(second.members[2].value), 2);
    EXPECT_EQ(std::get<ObjectRef>(second.members[0].value).id, back.rootId);
    // Once the ids are the stream's own, writing again must change nothing, so the numbering
    // depends on the shape of the graph alone.
    EXPECT_EQ(MustWrite(back), bytes);
}

TEST(NrbfGraph, ASharedTextIsWrittenOnceAndReferredTo) {
    // As the formatter writes one string instance held by two members of two objects.
    const auto bytes = Bytes()
                           .Start()
                           .Class(1, {1, 2})
                           .U8(6)
                           .I32(3)
                           .Str("shared")
                           .U8(9)
                           .I32(4)  // b: the next object
                           .U8(1)
                           .I32(4)
                           .I32(1)  // ClassWithId of object 1's class
                           .U8(9)
                           .I32(3)  // a refers to the text
                           .U8(10)
                           .End()
                           .data;
    // Object 1 holds the text with id 3 and a reference to object 4, which comes later in the
    // stream. Object 4 takes its layout from class 1, refers back to text 3 and ends with a null.
    const Graph g = MustRead(bytes);
    const Text& first = std::get<Text>(g.Root()->members[0].value);
    const Text& second = std::get<Text>(g.objects.at(4).members[0].value);
    EXPECT_EQ(second, "shared");
    // Equality alone would also hold for two separate copies. The instance is what tells the
    // writer to emit a reference instead of a second string record.
    EXPECT_TRUE(second.SameInstance(first));
    // An object read through ClassWithId shares even the member names of the class it borrows its
    // layout from.
    EXPECT_TRUE(g.objects.at(4).members[1].name.SameInstance(g.Root()->members[1].name));
    // Holds only if the reader kept the sharing and the writer numbers the text 3 and the next
    // object 4, in the order they are met.
    EXPECT_EQ(MustWrite(g), bytes);

    // Equal texts made apart stay apart, as distinct string instances do.
    Graph apart = g;
    // Replaces the shared instance by an equal text of its own, in a copy so that g stays as it
    // was read.
    apart.objects.at(4).members[0].value = Text(std::string("shared"));
    EXPECT_FALSE(Contains(MustWrite(apart), {9, 3, 0, 0, 0}));
    // Texts take up ids in the stream but are not entries of objects, so the count stays at the
    // two class records.
    EXPECT_EQ(MustRead(MustWrite(apart)).objects.size(), 2u);
}

TEST(NrbfGraph, SystemClassesAndBoxedValuesInObjectMembers) {
    // A member declared Object may hold a reference, a text, a boxed primitive or null, so the
    // record in the stream has to tell which one it is. Three of the members below go through
    // here.
    auto object = [](std::string name, Value value) {
        Member m;
        m.name = std::move(name);
        m.binaryType = BinaryType::Object;
        m.value = std::move(value);
        return m;
    };
    Graph g;
    g.objects[1] =
        ClassRecord{"Lib",
                    "Holder",
                    {ClassMember("sys", "System.Version", "", ObjectRef{2}), object("boxed", 2.5),
                     object("text", std::string("t")), object("none", Null{})}};
    // The empty library name marks a system class, and its record names no library id.
    g.objects[2] = ClassRecord{"", "System.Version", {PrimitiveMember("_Major", 4)}};
    const auto bytes = MustWrite(g);
    // The boxed double carries its own primitive type in the stream, because the declared type
    // Object does not give one.
    EXPECT_TRUE(Contains(bytes, {8, 6}));  // MemberPrimitiveTyped Double
    // SystemClassWithMembersAndTypes, object 3, no library.
    EXPECT_TRUE(Contains(bytes, {4, 3, 0, 0, 0, 14, 'S'}));
    const Graph back = MustRead(bytes);
    // Ids are the stream's own: the system object is 3 there (after root and library).
    ClassRecord expected = *g.Root();
    // The member comes first in the root, so its object is numbered before the text "t".
    expected.members[0].value = ObjectRef{3};
    EXPECT_EQ(*back.Root(), expected);
    EXPECT_EQ(back.objects.at(3), g.objects.at(2));
    EXPECT_EQ(MustWrite(back), bytes);
}

TEST(NrbfReader, AcceptsWhatTheFormatterMayWriteDifferently) {
    // Nulls as runs, a text shared by reference, an object inline in a member, a
    // library record just before the class that needs it.
    const auto bytes = Bytes()
                           .Start()
                           .Class(1, {1, 1, 1, 1, 2, 0})  // 4 texts, object, Int32
                           .U8(13)
                           .U8(2)  // ObjectNullMultiple256: a, b
                           .U8(6)
                           .I32(5)
                           .Str("shared")  // c
                           .U8(9)
                           .I32(5)  // d refers to c
                           .U8(12)
                           .I32(7)
                           .Str("Lib2")  // library before the inline class
                           .U8(5)
                           .I32(6)
                           .Str("Inner")
                           .I32(1)
                           .Str("x")
                           .U8(0)
                           .U8(8)
                           .I32(7)
                           .I32(42)  // e: inline Inner{x = 42}
                           .I32(-9)  // f
                           .End()
                           .data;
    // In the stream above, values of primitive members stand bare, with no record number in front,
    // which is why 42 and -9 appear as plain Int32.
    const Graph g = MustRead(bytes);
    const ClassRecord* root = g.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->members[0].value, Value(Null{}));
    EXPECT_EQ(root->members[1].value, Value(Null{}));
    EXPECT_EQ(root->members[2].value, Value(std::string("shared")));
    EXPECT_EQ(root->members[3].value, Value(std::string("shared")));
    // An object written inside a member still becomes an entry of objects under its own id, and
    // the member only refers to it.
    EXPECT_EQ(root->members[4].value, Value(ObjectRef{6}));
    EXPECT_EQ(g.objects.at(6).libraryName, "Lib2");
    EXPECT_EQ(g.objects.at(6).members[0].value, Value(std::int32_t{42}));
    EXPECT_EQ(root->members[5].value, Value(std::int32_t{-9}));

    // The second form of a null run has a 32-bit count instead of one byte. Here a single run of 3
    // fills the whole object.
    const auto wide = Bytes().Start().Class(1, {1, 1, 1}).U8(14).I32(3).End().data;
    EXPECT_EQ(MustRead(wide).Root()->members[2].value, Value(Null{}));
}

// A label for failure messages, the damaged stream, and a phrase that the reader's error must
// contain.
struct BadStream {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* expected;
};

// Each stream should break one rule and be otherwise well formed up to that point, since the
// reader reports a single error and an earlier one would hide the rule under test. Streams without
// End() are to be refused before the reader gets that far.
std::vector<BadStream> BadStreams() {
    std::vector<BadStream> v;
    // Gives a fresh builder on each call, so no case can leave bytes behind for the next.
    auto header = [] { return Bytes().Start(); };
    v.push_back({"empty", {}, "no data"});
    v.push_back({"not a header", Bytes().U8(12).I32(2).data, "not an MS-NRBF stream"});
    v.push_back({"version 2", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End().data,
                 "unsupported format version 2.0"});
    v.push_back(
        {"string past the end",
         Bytes().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(12).I32(2).U8(50).Raw({'a', 'b'}).data,
         "50 bytes long but only 2 are left"});
    // The fifth byte still has its top bit set and so asks for a sixth, but five groups of seven
    // bits already cover 32 bits.
    v.push_back({"six-byte length",
                 header().U8(6).I32(3).Raw({0x80, 0x80, 0x80, 0x80, 0x80, 0}).data,
                 "beyond 2^31 - 1"});
    // Five bytes are allowed, but these decode to 0xFFFFFFFF, above the largest Int32.
    v.push_back({"length beyond int32",
                 header().U8(6).I32(3).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).data,
                 "beyond 2^31 - 1"});
    // C0 80 spells U+0000 in two bytes where one is enough, and UTF-8 forbids such overlong forms.
    v.push_back(
        {"bad UTF-8", header().U8(6).I32(3).U8(2).Raw({0xC0, 0x80}).data, "not valid UTF-8"});
    v.push_back(
        {"unknown library",
         Bytes().U8(0).I32(1).I32(-1).I32(1).I32(0).U8(5).I32(1).Str("C").I32(0).I32(9).End().data,
         "library id 9 was not defined before"});
    v.push_back({"duplicate id", header().Class(1, {}).Class(1, {}).End().data,
                 "object id 1 appears twice"});
    // References may point forward, as in the shared text test, so a missing target is known only
    // when the whole stream has been read. This case therefore needs its End().
    v.push_back({"dangling reference", header().Class(1, {2}).U8(9).I32(77).End().data,
                 "refers to object 77, which is not in the data"});
    // Object 1 is the root itself, so the reference does resolve and only the kind of its target
    // is wrong.
    v.push_back({"text member referring to an object",
                 header().Class(1, {1}).U8(9).I32(1).End().data,
                 "refers to an object instead of a text"});
    v.push_back({"trailing bytes", header().Class(1, {}).End().U8(0).data,
                 "1 bytes follow the message end"});
    v.push_back({"array record", header().U8(7).I32(3).data, "unexpected record BinaryArray"});
    v.push_back(
        {"untyped class", header().U8(3).I32(1).data, "unexpected record ClassWithMembers"});
    v.push_back({"array member", header().U8(5).I32(1).Str("C").I32(1).Str("a").U8(7).data,
                 "is of type PrimitiveArray, which is not supported"});
    v.push_back({"DateTime member",
                 header().U8(5).I32(1).Str("C").I32(1).Str("a").U8(0).U8(13).data,
                 "has primitive type DateTime, which is not supported"});
    v.push_back(
        {"boolean 2",
         Bytes().Start().U8(5).I32(1).Str("C").I32(1).Str("a").U8(0).U8(1).I32(2).U8(2).End().data,
         "is a boolean of value 2"});
    v.push_back({"ClassWithId before its class", header().U8(1).I32(3).I32(1).End().data,
                 "refers to class 1, which was not defined before"});
    v.push_back(
        {"missing root", header().Class(4, {}).End().data, "the root object 1 is not in the data"});
    v.push_back(
        {"root is a text", header().U8(6).I32(1).Str("x").End().data, "the root is a text"});
    // The stream stops right after the count, so the count itself must be refused, not the lack of
    // member names.
    v.push_back({"huge member count", header().U8(5).I32(1).Str("C").I32(0x7FFFFFFF).data,
                 "declares 2147483647 members"});
    v.push_back({"duplicate member", header().U8(5).I32(1).Str("C").I32(2).Str("a").Str("a").data,
                 "member 'a' of C appears twice"});
    // Member a may be null but b is an Int32, so the run of 2 reaches one member too far.
    v.push_back({"null run over a primitive", header().Class(1, {1, 0}).U8(13).U8(2).data,
                 "a run of nulls covers primitive member 'b'"});
    v.push_back({"null run past the end", header().Class(1, {1, 1}).U8(13).U8(3).End().data,
                 "goes past the last member"});
    v.push_back(
        {"empty null run", header().Class(1, {1}).U8(14).I32(0).End().data, "a run of 0 nulls"});
    v.push_back({"object in a text member", header().Class(1, {1}).Class(2, {}).End().data,
                 "holds an object instead of a text"});
    // The first 8 is the record for a boxed primitive and the second is its type, Int32.
    v.push_back({"boxed value in a text member", header().Class(1, {1}).U8(8).U8(8).I32(1).data,
                 "holds a boxed primitive"});
    // An exponent is not accepted in a decimal's text.
    v.push_back(
        {"bad decimal",
         header().U8(5).I32(1).Str("C").I32(1).Str("a").U8(0).U8(5).I32(2).Str("1e5").End().data,
         "is not a decimal number"});
    // C1 81 is an overlong spelling of 'A' (0x41), so chars get the same strict check as texts.
    v.push_back({"overlong char",
                 header()
                     .U8(5)
                     .I32(1)
                     .Str("C")
                     .I32(1)
                     .Str("a")
                     .U8(0)
                     .U8(3)
                     .I32(2)
                     .Raw({0xC1, 0x81})
                     .End()
                     .data,
                 "not valid UTF-8"});
    v.push_back({"unknown record", header().U8(99).data, "unexpected record unknown (99)"});
    v.push_back({"no message end", header().Class(1, {}).data, "the data ends inside"});

    // Inline classes nested past the limit.
    Bytes deep = header();
    // The root's only member is of type Object, so every further object can sit inside the one
    // before it.
    deep.U8(5).I32(1).Str("N").I32(1).Str("n").U8(2).I32(2);
    // Each pass opens an object with ids 2, 3 and so on up to 101, reusing class 1, and its member
    // is the next object. None is ever closed, so the depth limit has to trigger before the data
    // runs out.
    for (int i = 0; i < 100; ++i)
        deep.U8(1).I32(2 + i).I32(1);
    v.push_back({"nesting", deep.data, "objects nested too deeply"});
    return v;
}

TEST(NrbfReader, RejectsMalformedStreamsWithAClearReason) {
    for (const BadStream& c : BadStreams()) {
        auto result = NrbfReader::Read(c.bytes);
        ASSERT_FALSE(result) << c.what;
        // Looks for a phrase instead of the full message, so the wording around it and the byte
        // offset may change freely.
        EXPECT_NE(result.error().find(c.expected), std::string::npos)
            << c.what << ": got \"" << result.error() << "\"";
        // With start position 0, rfind tests only whether the message begins with this prefix.
        // Every reader error must name the offset where it arose.
        EXPECT_EQ(result.error().rfind("at byte ", 0), 0u) << c.what;
    }
}

TEST(NrbfWriter, RefusesGraphsItCannotExpress) {
    // Members are filled in by hand where the helpers would choose a matching type. The object
    // reference in a text member points at the existing root, so it fails for its kind and not for
    // being dangling, and the null in the array member shows that the declared type alone is
    // refused.
    const struct {
        const char* what;
        Graph graph;
        const char* expected;
    } cases[] = {
        {"no root", Graph{}, "the root object 1 is not in the graph"},
        {"type mismatch",
         OneObject({Member{"a", BinaryType::Primitive, PrimitiveType::Int32, {}, {}, true}}),
         "member 'a' is declared Int32 but holds another value"},
        {"dangling", OneObject({ClassMember("a", "C", "Lib", ObjectRef{9})}),
         "refers to object 9, which is not in the graph"},
        {"text in class member", OneObject({ClassMember("a", "C", "Lib", std::string("x"))}),
         "holds no object reference"},
        {"object in text member", OneObject({StringMember("a", ObjectRef{1})}),
         "holds a non-text value"},
        {"array member", OneObject({Member{"a", BinaryType::ObjectArray, {}, {}, {}, Null{}}}),
         "binary type ObjectArray, which is not supported"},
        {"class without library", OneObject({Member{"a", BinaryType::Class, {}, "C", "", Null{}}}),
         "names no library"},
        {"bad decimal", OneObject({PrimitiveMember("a", Decimal{"1,5"})}), "not a decimal number"},
        {"bad UTF-8", OneObject({StringMember("a", std::string("\xC3"))}), "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        // Refusals come back as a returned error, like the reader's, so one bad graph does not
        // stop the remaining cases from being described.
        auto result = NrbfWriter::Write(c.graph);
        ASSERT_FALSE(result) << c.what;
        EXPECT_NE(result.error().find(c.expected), std::string::npos)
            << c.what << ": got \"" << result.error() << "\"";
    }
}

}  // namespace
}  // namespace tessvane::progression::nrbf
