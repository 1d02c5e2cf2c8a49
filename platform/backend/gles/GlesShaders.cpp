// GlesGraphics: shader programs, read from content/shaders or built in.
#include <cctype>
#include <fstream>
#include <sstream>

#include "backend/gles/GlesGraphics.h"

namespace sp {

namespace {

// Used only when content/shaders is missing, so that something still shows.
const char* kBuiltinVert =
    "attribute vec2 aPos; attribute vec2 aUv; attribute vec4 aColor; uniform mat3 uMatrix; uniform vec4 _Color;\n"
    "varying vec2 vUv; varying vec4 vColor;\n"
    "void main() { vUv = aUv; vColor = aColor * _Color;\n"
    "  gl_Position = vec4((uMatrix * vec3(aPos, 1.0)).xy, 0.0, 1.0); }\n";
const char* kBuiltinSpriteFrag =
    "precision mediump float; uniform sampler2D _MainTex; varying vec2 vUv; varying vec4 vColor;\n"
    "void main() { gl_FragColor = texture2D(_MainTex, vUv) * vColor; }\n";
// The texel alone: the plain sprite shader's pixels under a white tint, with no colour to
// interpolate or multiply (cached layers are copied with it, white sprites drawn).
const char* kUntintedVert =
    "attribute vec2 aPos; attribute vec2 aUv; uniform mat3 uMatrix; varying vec2 vUv;\n"
    "void main() { vUv = aUv; gl_Position = vec4((uMatrix * vec3(aPos, 1.0)).xy, 0.0, 1.0); }\n";
const char* kUntintedFrag =
    "precision mediump float; uniform sampler2D _MainTex; varying vec2 vUv;\n"
    "void main() { gl_FragColor = texture2D(_MainTex, vUv); }\n";
const char* kBuiltinTextFrag =
    "precision mediump float; uniform sampler2D _MainTex; varying vec2 vUv; varying vec4 vColor;\n"
    "void main() { gl_FragColor = vColor * texture2D(_MainTex, vUv).a; }\n";

// Shader source without comments and white space, to tell whether two sources are the same code.
std::string codeOf(const std::string& source) {
    std::string code;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (!std::isspace(static_cast<unsigned char>(source[i]))) {
            code += source[i];
        }
    }
    return code;
}

std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\0')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ';';
    return text;
}

GLuint compileShader(GLenum kind, const std::string& source, std::string& log) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[1024] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = oneLine(buffer);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string GlesGraphics::readShaderFile(const std::string& file, bool* found) {
    std::ifstream in(setup_.contentRoot + "/shaders/" + file, std::ios::binary);
    *found = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool GlesGraphics::buildProgram(const std::string& name, const std::string& vert, const std::string& frag, Program& out,
                                std::string* error) {
    std::string log;
    GLuint vs = compileShader(GL_VERTEX_SHADER, vert, log);
    if (!vs) {
        *error = "vertex shader: " + log;
        return false;
    }
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, frag, log);
    if (!fs) {
        glDeleteShader(vs);
        *error = "fragment shader: " + log;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, 0, "aPos");
    glBindAttribLocation(program, 1, "aUv");
    glBindAttribLocation(program, 2, "aColor");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[1024] = {};
        glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
        glDeleteProgram(program);
        *error = "link: " + oneLine(buffer);
        return false;
    }
    out = Program{name, program, glGetUniformLocation(program, "uMatrix"), glGetUniformLocation(program, "_Color"), {}};
    glUseProgram(program);
    currentProgram_ = -1;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char uniform[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof uniform, nullptr, &size, &type, uniform);
        if (type != GL_SAMPLER_2D) continue;
        int unit = static_cast<int>(out.samplers.size());
        GLint location = glGetUniformLocation(program, uniform);
        glUniform1i(location, unit);
        out.samplers.push_back({uniform, location, unit});
    }
    if (boundUnits_.size() < out.samplers.size()) boundUnits_.resize(out.samplers.size(), 0);
    return true;
}

// The program index for a shader name, built on first use. A shader that cannot be built is
// reported once and then stands for the plain sprite shader.
int GlesGraphics::programFor(const std::string& shader) {
    if (auto it = programsByName_.find(shader); it != programsByName_.end()) return it->second;
    bool vertFound = false, fragFound = false;
    std::string vertFile = shader + ".vert", fragFile = shader + ".frag";
    std::string vert = readShaderFile(vertFile, &vertFound);
    if (!vertFound) vert = readShaderFile(vertFile = "sprite.vert", &vertFound);
    std::string frag = readShaderFile(fragFile, &fragFound);
    bool builtin = shader == "sprite" || shader == "text";
    Program program;
    std::string error;
    if (!vertFound || !fragFound) {
        error = "shaders/" + (fragFound ? vertFile : fragFile) + ": shader file not found";
    } else if (!buildProgram(shader, vert, frag, program, &error)) {
        error = "shaders/" + (error.rfind("vertex", 0) == 0 ? vertFile : fragFile) + ": " + error;
    } else {
        program.textureTimesTint = codeOf(vert) == codeOf(kBuiltinVert) && codeOf(frag) == codeOf(kBuiltinSpriteFrag);
    }
    // The driver's compiler keeps what it needs to compile (Mesa: some 6 MB of built-in GLSL
    // functions) until told to let go; the next program rebuilds it in a few milliseconds.
    glReleaseShaderCompiler();
    if (!error.empty()) {
        if (builtin) {
            reportError(error + "; using the built-in " + shader + " shader");
            std::string unused;
            buildProgram(shader, kBuiltinVert, shader == "text" ? kBuiltinTextFrag : kBuiltinSpriteFrag, program,
                         &unused);
            glReleaseShaderCompiler();
            program.textureTimesTint = shader == "sprite";
        } else {
            reportError(error + "; drawing with the plain sprite shader instead");
            int fallback = programFor("sprite");
            programsByName_[shader] = fallback;
            return fallback;
        }
    }
    programs_.push_back(std::move(program));
    int index = static_cast<int>(programs_.size()) - 1;
    programsByName_[shader] = index;
    return index;
}

// The untinted program, built on first use; the plain sprite shader if it cannot be built.
int GlesGraphics::untintedProgram() {
    const std::string name = "builtin:untinted";  // no shader file has this name
    if (auto it = programsByName_.find(name); it != programsByName_.end()) return it->second;
    Program program;
    std::string error;
    int index = 0;
    if (buildProgram(name, kUntintedVert, kUntintedFrag, program, &error)) {
        programs_.push_back(std::move(program));
        index = static_cast<int>(programs_.size()) - 1;
    } else {
        reportError("untinted sprite shader: " + error + "; drawing with the plain sprite shader");
    }
    glReleaseShaderCompiler();  // as after the other programs
    programsByName_[name] = index;
    return index;
}

}  // namespace sp
