// The OpenGL entry points the renderer uses, loaded at run time from whichever context provider (the window
// or the off-screen display) is current. Only the renderer's own sources include this.
#pragma once

#include <GL/glcorearb.h>

namespace vt::gl {

// Declares, from one list, the OpenGL functions the renderer calls as function pointers in this
// namespace. Each X(type, name) entry pairs a pointer type from glcorearb.h with the name callers
// use, and whatever macro is passed as X decides what an entry turns into. A new function
// therefore needs one new entry here, and every expansion of the list picks it up. The pointers
// are shared by all contexts and can be called once load() has succeeded. Backslashes join the
// list into one line before comments are stripped, so a // comment between entries would swallow
// all the entries after it.
#define VT_GL_FUNCTIONS(X)                                                                                   \
    X(PFNGLGETSTRINGPROC, glGetString)                                                                       \
    X(PFNGLGETERRORPROC, glGetError)                                                                         \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                                   \
    X(PFNGLENABLEPROC, glEnable)                                                                             \
    X(PFNGLDISABLEPROC, glDisable)                                                                           \
    X(PFNGLVIEWPORTPROC, glViewport)                                                                         \
    X(PFNGLSCISSORPROC, glScissor)                                                                           \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                                     \
    X(PFNGLCLEARPROC, glClear)                                                                               \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                       \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                                       \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                                       \
    X(PFNGLCULLFACEPROC, glCullFace)                                                                         \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                                       \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                                                       \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                                               \
    X(PFNGLFINISHPROC, glFinish)                                                                             \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                     \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                               \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                     \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                     \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                           \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                     \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                           \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                   \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                                                   \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                                             \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                 \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                               \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                   \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                         \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                 \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                 \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                   \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                 \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                       \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                               \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                     \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                       \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                       \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                       \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                         \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                   \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                             \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                   \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                               \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                     \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                               \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                                             \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                                   \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                           \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                     \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                           \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                 \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                           \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                             \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                         \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                   \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                         \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                                   \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                                                   \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                                     \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                                     \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                     \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)

// Turns an entry into a declaration: X(PFNGLCLEARPROC, glClear) becomes "extern PFNGLCLEARPROC
// glClear;". Being extern, it reserves no storage, so this header can be included by several
// sources, while exactly one source has to define the pointers. A call such as glClear(mask) then
// reads like the ordinary GL function but goes through the pointer.
#define VT_GL_DECLARE(type, name) extern type name;
// Expands the list into one declaration per entry, inside vt::gl, so the names stay apart from any
// global GL functions; sources that draw bring them in with "using namespace gl". The helper macro
// is dropped right after, but VT_GL_FUNCTIONS stays defined, so another source can expand the same
// list with a macro of its own and stay in step with these declarations.
VT_GL_FUNCTIONS(VT_GL_DECLARE)
#undef VT_GL_DECLARE

using ProcLoader = void* (*)(const char* name);
// Fills every entry point through `load`; false (with a log line naming the first missing one) on failure.
bool load(ProcLoader loader);

} // namespace vt::gl
