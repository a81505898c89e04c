/*
 * Translates the two save records to and from NRBF bytes. Encoding builds a graph holding a single
 * class record and hands it to the writer. Decoding checks size and class name in Root, then lets
 * Fields copy each expected member into a default record. Failures travel back as error text in
 * the Result, and a record is returned only when every expected member was read.
 */
#include "src/progression/SaveFormat.h"

#include <string>

#include "src/progression/nrbf/NrbfReader.h"
#include "src/progression/nrbf/NrbfWriter.h"

namespace tessvane::progression {

namespace {

using nrbf::BinaryType;
using nrbf::ClassRecord;
using nrbf::Member;

// The root id and the key of the only object must agree, since the root is found among the objects
// by its id.
nrbf::Graph Single(std::string_view className, std::vector<Member> members) {
    nrbf::Graph graph;
    graph.rootId = 1;
    graph.objects[1] =
        ClassRecord{std::string(kSaveLibraryName), std::string(className), std::move(members)};
    return graph;
}

// Names the type a member really has, for error messages; only primitives carry a second, finer
// type.
std::string TypeOf(const Member& m) {
    return m.binaryType == BinaryType::Primitive ? nrbf::Describe(m.primitiveType)
                                                 : nrbf::Describe(m.binaryType);
}

// Reads the members of one expected class, keeping the first problem.
class Fields {
  public:
    // Keeps a reference, so the class record must outlive this reader. The decoders hold it in
    // `root`, declared before the reader.
    explicit Fields(const ClassRecord& fields) : record(fields) {}

    // T is taken from the field passed in, so the field's C++ type decides which type the file
    // must hold. There is no widening: a bool field refuses an integer member. On any mismatch
    // `out` keeps its earlier value.
    template <class T>
    void Primitive(std::string_view name, T& out) {
        const Member* m = Find(name);
        if (!m)
            return;
        if (m->binaryType != BinaryType::Primitive ||
            m->primitiveType != nrbf::PrimitiveTypeOf<T>()) {
            Wrong(*m, nrbf::Describe(nrbf::PrimitiveTypeOf<T>()));
            return;
        }
        // The declared type and the value actually held are separate, so both are checked before
        // copying.
        if (const T* v = std::get_if<T>(&m->value)) {
            out = *v;
        } else {
            Wrong(*m, nrbf::Describe(nrbf::PrimitiveTypeOf<T>()));
        }
    }

    void Text(std::string_view name, std::string& out) {
        const Member* m = Find(name);
        if (!m)
            return;
        if (m->binaryType != BinaryType::String) {
            Wrong(*m, "String");
            return;
        }
        // A string member that holds no text gives an empty string, not an error.
        const auto* text = std::get_if<nrbf::Text>(&m->value);
        out = text ? text->str() : std::string();
    }

    const std::string& Error() const { return error; }

  private:
    // Once an error is set, this returns null and the remaining reads do nothing. That lets the
    // decoders list their members without testing each one, and keeps the first problem from being
    // overwritten by a later one.
    const Member* Find(std::string_view name) {
        if (!error.empty())
            return nullptr;
        const Member* m = record.Find(name);
        if (!m)
            error = record.className + " has no member '" + std::string(name) + "'";
        return m;
    }

    void Wrong(const Member& m, const std::string& expected) {
        error = "member '" + m.name + "' of " + record.className + " is " + TypeOf(m) +
                ", expected " + expected;
    }

    const ClassRecord& record;
    std::string error;
};

// The root object when it is of the expected class.
nrbf::Result<ClassRecord> Root(std::span<const std::uint8_t> bytes, std::string_view className) {
    // The limit is inclusive: 65536 bytes go on to the reader, 65537 are refused.
    if (bytes.size() > kMaxSaveFileBytes) {
        return nrbf::Error{"the data is " + std::to_string(bytes.size()) +
                           " bytes long, far more than any save (at most " +
                           std::to_string(kMaxSaveFileBytes) + ")"};
    }
    auto graph = nrbf::NrbfReader::Read(bytes);
    if (!graph)
        return nrbf::Error{graph.error()};
    const ClassRecord* root = graph->Root();
    if (root->className != className) {
        return nrbf::Error{"the data holds " + root->className + " instead of " +
                           std::string(className)};
    }
    // Returned by value, because the graph that owns the record ends with this function.
    return *root;
}

}  // namespace

// The names must match those in DecodePlayerData, and each field's type fixes the type written.
// Renaming a member or changing its type here makes existing saves fail to decode.
nrbf::Graph ToGraph(const PlayerData& d) {
    return Single(kPlayerDataClassName,
                  {
                      nrbf::PrimitiveMember("AccumulatedScore", d.AccumulatedScore),
                      nrbf::PrimitiveMember("ShotPowerLevel", d.ShotPowerLevel),
                      nrbf::PrimitiveMember("ShotSpeedLevel", d.ShotSpeedLevel),
                      nrbf::PrimitiveMember("HighScore", d.HighScore),
                      nrbf::PrimitiveMember("DeathsCount", d.DeathsCount),
                  });
}

// The list order is the member order in the file. The same tie between names and types holds with
// DecodePlayerSettings.
nrbf::Graph ToGraph(const PlayerSettings& s) {
    return Single(kPlayerSettingsClassName,
                  {
                      nrbf::PrimitiveMember("SoundEnabled", s.SoundEnabled),
                      nrbf::PrimitiveMember("GraphicsQuality", s.GraphicsQuality),
                      nrbf::PrimitiveMember("AppRated", s.AppRated),
                      nrbf::StringMember("ApplicationVersion", s.ApplicationVersion),
                      nrbf::PrimitiveMember("NoHdrQualityForced", s.NoHdrQualityForced),
                      nrbf::PrimitiveMember("DeathsSinceLastUpgrade", s.DeathsSinceLastUpgrade),
                  });
}

nrbf::Result<std::vector<std::uint8_t>> EncodePlayerData(const PlayerData& data) {
    return nrbf::NrbfWriter::Write(ToGraph(data));
}

nrbf::Result<std::vector<std::uint8_t>> EncodePlayerSettings(const PlayerSettings& settings) {
    return nrbf::NrbfWriter::Write(ToGraph(settings));
}

nrbf::Result<PlayerData> DecodePlayerData(std::span<const std::uint8_t> bytes) {
    auto root = Root(bytes, kPlayerDataClassName);
    if (!root)
        return nrbf::Error{root.error()};
    PlayerData d;
    Fields f(*root);
    f.Primitive("AccumulatedScore", d.AccumulatedScore);
    f.Primitive("ShotPowerLevel", d.ShotPowerLevel);
    f.Primitive("ShotSpeedLevel", d.ShotSpeedLevel);
    f.Primitive("HighScore", d.HighScore);
    f.Primitive("DeathsCount", d.DeathsCount);
    // One check covers all the reads above. If ShotSpeedLevel is missing, the score and power
    // level are already in `d`, but the half-filled record is dropped and the error returned.
    if (!f.Error().empty())
        return nrbf::Error{f.Error()};
    return d;
}

// Works as DecodePlayerData does; a missing setting is an error too and does not fall back to its
// default.
nrbf::Result<PlayerSettings> DecodePlayerSettings(std::span<const std::uint8_t> bytes) {
    auto root = Root(bytes, kPlayerSettingsClassName);
    if (!root)
        return nrbf::Error{root.error()};
    PlayerSettings s;
    Fields f(*root);
    f.Primitive("SoundEnabled", s.SoundEnabled);
    f.Primitive("GraphicsQuality", s.GraphicsQuality);
    f.Primitive("AppRated", s.AppRated);
    f.Text("ApplicationVersion", s.ApplicationVersion);
    f.Primitive("NoHdrQualityForced", s.NoHdrQualityForced);
    f.Primitive("DeathsSinceLastUpgrade", s.DeathsSinceLastUpgrade);
    if (!f.Error().empty())
        return nrbf::Error{f.Error()};
    return s;
}

}  // namespace tessvane::progression
