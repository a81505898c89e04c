/*
 * Interns property names as ints and turns shader sources into linked GL programs on demand. A
 * Shader built from sources resolves its property ids in the constructor; Compile later builds the
 * program, records uniform locations in the order of the properties and caches both for the
 * current context. A variant holds no program of its own and passes Compile on to its base.
 */
#include "engine/render/Shader.h"

#include "engine/render/Gl.h"

#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {

// is_transparent lets find take a string_view without building a std::string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// An id is an index into names, so names are appended and not removed or reordered.
struct PropertyTable {
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> ids;
    std::vector<std::string> names;
};

PropertyTable& Table() {
    static PropertyTable table;
    return table;
}

// Returns the shader object even when compiling fails, for the caller to delete. ok is cleared on
// failure and otherwise left as it was, so one flag serves both stages.
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& shaderName,
                    bool& ok) {
    GLuint s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint status = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &status);
    if (!status) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        Log::Error("Shader '" + shaderName + "' " +
                   (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage failed: " + log);
        ok = false;
    }
    return s;
}

}  // namespace

int PropertyId(std::string_view name) {
    auto& t = Table();
    if (auto it = t.ids.find(name); it != t.ids.end()) {
        return it->second;
    }
    const int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& PropertyName(int id) {
    static const std::string unknown;
    auto& t = Table();
    return id >= 0 && static_cast<std::size_t>(id) < t.names.size()
               ? t.names[static_cast<std::size_t>(id)]
               : unknown;
}

Shader::Shader(std::string n, VertexLayout l, std::string vs, std::string fs,
               std::vector<ShaderProperty> props)
    : name(std::move(n)),
      layout(l),
      vertexBody(std::move(vs)),
      fragmentBody(std::move(fs)),
      properties(std::move(props)) {
    for (auto& p : properties) {
        p.id = PropertyId(p.name);
        // White replaces whatever default the caller gave for a texture.
        if (p.type == PropertyType::Texture) {
            p.defaultValue = glm::vec4(1.0f);
        }
    }
}

// Moving b is fine here: base is declared after layout and properties, so both are copied while b
// still holds the shader.
Shader::Shader(std::string n, std::shared_ptr<const Shader> b, int v)
    : name(std::move(n)),
      layout(b->layout),
      properties(b->properties),
      base(std::move(b)),
      variant(v) {}

Shader::~Shader() {
    // A variant's programName is never set, so a shared program is deleted with its base.
    if (programName.Valid() && gl::HasCurrentContext()) {
        glDeleteProgram(programName.id);
    }
}

const ShaderProperty* Shader::FindProperty(int id) const {
    for (const auto& p : properties) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

// The result points into this shader (or its base) and is overwritten by a later recompile. A
// cached program is returned whatever header is passed; header matters only when a compile
// happens.
const Shader::Program* Shader::Compile(const std::string& header) const {
    if (base) {
        return base->Compile(header);
    }
    if (programName.Valid()) {
        return &program;
    }
    // A failure is remembered by context generation: broken sources are neither recompiled nor
    // logged again until the context changes.
    if (!gl::HasCurrentContext() || failedGeneration == gl::ContextGeneration()) {
        return nullptr;
    }
    bool ok = true;
    GLuint vs = CompileStage(GL_VERTEX_SHADER, header + vertexBody, name, ok);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, header + fragmentBody, name, ok);
    // Created even after a failed stage, so that one cleanup path serves both outcomes.
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    if (ok) {
        glLinkProgram(prog);
        GLint status = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &status);
        if (!status) {
            char log[2048] = {};
            glGetProgramInfoLog(prog, sizeof(log) - 1, nullptr, log);
            Log::Error("Shader '" + name + "' failed to link: " + log);
            ok = false;
        }
    }
    // Attached, a deleted shader object lives as long as the program, and with it the
    // driver's whole compiled form of its source.
    glDetachShader(prog, vs);
    glDetachShader(prog, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    gl::NoteShaderCompiled();
    if (!ok) {
        glDeleteProgram(prog);
        failedGeneration = gl::ContextGeneration();
        return nullptr;
    }
    program = Program{};
    program.id = prog;
    program.propertyLocations.clear();
    // A property the linked program lacks yields -1, which is still pushed to keep the indices
    // parallel; GL ignores uniform writes to -1.
    for (const auto& p : properties) {
        program.propertyLocations.push_back(glGetUniformLocation(prog, p.name.c_str()));
    }
    program.viewProj = glGetUniformLocation(prog, "_ViewProj");
    program.view = glGetUniformLocation(prog, "_View");
    program.cameraRight = glGetUniformLocation(prog, "_CameraRight");
    program.cameraUp = glGetUniformLocation(prog, "_CameraUp");
    program.lightDir = glGetUniformLocation(prog, "_LightDir");
    program.lightColor = glGetUniformLocation(prog, "_LightColor");
    program.ambient = glGetUniformLocation(prog, "_Ambient");
    program.mainTex = glGetUniformLocation(prog, "_MainTex");
    program.mainTexTexelSize = glGetUniformLocation(prog, "_MainTex_TexelSize");
    program.tonemap = glGetUniformLocation(prog, "_Tonemap");
    program.variant = glGetUniformLocation(prog, "_Variant");
    programName.id = prog;
    programName.generation = gl::ContextGeneration();
    return &program;
}

}  // namespace engine
