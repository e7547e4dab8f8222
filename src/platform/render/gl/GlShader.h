#pragma once

#include <string>

namespace platform {

// One linked GLSL program. Sources are written in the part of GLSL that desktop GL 3.3 and
// OpenGL ES 3.0 share; the version line (and ES precision) is put in front here, so the same
// text builds on both. Vertex inputs use explicit locations.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Needs a current GL context. False with the compiler's log in `error`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource,
               std::string* error);
    void Use() const;
    int Uniform(const char* name) const;
    unsigned id() const { return program; }

private:
    unsigned program = 0;
};

}  // namespace platform
