/*
 * Compiles a vertex and a fragment source and links them into one GL program. Build sends both
 * sources through Compile, which puts the version header in front, then links the two shader
 * objects and stores the result. Use and Uniform act on that stored program, so they are of use
 * only after a Build that returned true.
 */
#include "platform/render/gl/GlShader.h"

#include "platform/render/gl/GlApi.h"

#include <vector>

namespace platform {

namespace {
const char* Header() {
    return GlIsDesktop() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

std::string ShaderLog(GLuint s) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // An empty log can have length 0; the single zero byte still makes text.data() a valid empty
    // string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(s, length, nullptr, text.data());
    return text.data();
}

GLuint Compile(GLenum kind, const char* source, std::string* log) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {Header(), source};
    // The null length array tells GL that both parts are zero-terminated.
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *log = ShaderLog(s);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlShader::~GlShader() {
    if (program) glDeleteProgram(program);
}

bool GlShader::Build(const char* name, const char* vs, const char* fs, std::string* error) {
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, &log);
    if (!v) {
        if (error) *error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, &log);
    if (!f) {
        glDeleteShader(v);
        if (error) *error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks attached shaders here and frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(p, length, nullptr, text.data());
        if (error) *error = std::string(name) + " shader link: " + text.data();
        glDeleteProgram(p);
        return false;
    }
    // Swapped only after a good link, so a failed Build leaves the previous program usable.
    if (program) glDeleteProgram(program);
    program = p;
    return true;
}

void GlShader::Use() const {
    glUseProgram(program);
}

int GlShader::Uniform(const char* name) const {
    return glGetUniformLocation(program, name);
}

}  // namespace platform
