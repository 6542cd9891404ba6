/*
 * Brings up a headless OpenGL ES context through EGL in stages, each with its own failure text:
 * the surfaceless platform, its display, the ES API, the context, and making it current. GL can be
 * queried only once the context is current, so GlInfo is filled last. Later calls such as Describe
 * read that copy. CheckGlError stands apart and turns GL's error flags into a Status.
 */
#include "engine/render/gl/GlDevice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

#include <fmt/format.h>

#include "engine/render/gl/Gl.h"

namespace engine::gl {

namespace {

constexpr const char* kInstallHint =
    "(Debian packages libegl1, libgles2 and libgl1-mesa-dri give it on any machine; scripts/bootstrap installs them)";

// A code without a case is shown in hex: 12302 gives "EGL error 0x300e".
std::string EglErrorText(EGLint e) {
  switch (e) {
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    default: return fmt::format("EGL error 0x{:x}", e);
  }
}

// Several devices may live at once (one per engine in tests): they share the display.
std::mutex displayMutex;

// Needs a current context. Names are compared whole, so a longer extension name that merely starts
// with `name` does not count.
bool HasExtension(std::string_view name) {
  GLint n = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i) {
    const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (e && name == e) return true;
  }
  return false;
}

// glGetString returns null on an error, and a std::string must not be built from null.
std::string GlString(GLenum which) {
  const char* s = reinterpret_cast<const char*>(glGetString(which));
  return s ? s : "";
}

}  // namespace

Result<std::unique_ptr<GlDevice>> GlDevice::Create() {
  // Asked without a display, EGL lists its client extensions, those usable before any display is
  // open. It returns null where it has no such list, which counts as lacking the platform.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    return Status::Fail(fmt::format("OpenGL ES 3 is not available: EGL has no surfaceless platform {}", kInstallHint));
  }
  // An extension's entry point has to be looked up at run time, as the EGL library need not export
  // it.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return Status::Fail(fmt::format("OpenGL ES 3 is not available: EGL cannot open a platform display {}", kInstallHint));

  std::lock_guard lock(displayMutex);
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint eglMajor = 0, eglMinor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &eglMajor, &eglMinor)) {
    return Status::Fail(fmt::format("OpenGL ES 3 is not available: the surfaceless EGL display does not start ({}) {}",
                                    EglErrorText(eglGetError()), kInstallHint));
  }
  // The display stays initialised for the process once it is (initialising it again is a
  // no-op): terminating it with its last context unloaded the driver, which each next
  // context loaded again and whose own allocations then looked lost to the leak checker.
  auto fail = [](std::string why) { return Status::Fail(std::move(why)); };
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(fmt::format("OpenGL ES 3 is not available: EGL has no OpenGL ES {}", kInstallHint));
  // No config: the context never draws to an EGL surface, only to framebuffers.
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  // Version 3.0 is the least that will do; the driver may return a later compatible one, which is
  // why the real version is read back below.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    return fail(fmt::format("OpenGL ES 3 is not available: no OpenGL ES 3.0 context can be made ({}) {}",
                            EglErrorText(eglGetError()), kInstallHint));
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    return fail(fmt::format("OpenGL ES 3 is not available: the context cannot be made current ({})", EglErrorText(eglGetError())));
  }

  // From here the device holds the context, and its destructor releases it.
  std::unique_ptr<GlDevice> device(new GlDevice);
  device->display_ = display;
  device->context_ = context;
  GlInfo& info = device->info_;
  glGetIntegerv(GL_MAJOR_VERSION, &info.major);
  glGetIntegerv(GL_MINOR_VERSION, &info.minor);
  info.version = GlString(GL_VERSION);
  info.renderer = GlString(GL_RENDERER);
  info.shadingLanguage = GlString(GL_SHADING_LANGUAGE_VERSION);
  if (info.major < 3) {
    device->context_ = nullptr;
    device->display_ = nullptr;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    return fail(fmt::format("OpenGL ES 3 is not available: the context is {} {}", info.version, kInstallHint));
  }
  info.timerQuery = HasExtension("GL_EXT_disjoint_timer_query");
  // The float extension makes half-float targets renderable too, so a driver listing only that one
  // sets both flags.
  info.colorBufferHalfFloat = HasExtension("GL_EXT_color_buffer_half_float") || HasExtension("GL_EXT_color_buffer_float");
  info.colorBufferFloat = HasExtension("GL_EXT_color_buffer_float");
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &info.maxTextureSize);
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &info.max3DTextureSize);
  return device;
}

// The context is released before it is destroyed, because EGL puts off destroying one that is
// still current. Afterwards this thread has no current context, so another living device needs
// MakeCurrent before its next GL call. The display is left open for the others.
GlDevice::~GlDevice() {
  std::lock_guard lock(displayMutex);
  EGLDisplay display = display_;
  if (context_) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context_);
  }
}

// GL calls go to whichever context was made current last, so with several devices alive this must
// come before using a different one.
void GlDevice::MakeCurrent() { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }

std::string GlDevice::Describe() const { return fmt::format("{} on {}", info_.version, info_.renderer); }

// GL may hold several error flags and hands out one per call. Only the first is reported, as
// "where: GL_INVALID_VALUE" for example; a code without a case reads "an error".
Status CheckGlError(const char* where) {
  GLenum e = glGetError();
  if (e == GL_NO_ERROR) return {};
  // Drain the rest, so the next check reports its own.
  while (glGetError() != GL_NO_ERROR) {
  }
  const char* name = "an error";
  switch (e) {
    case GL_INVALID_ENUM: name = "GL_INVALID_ENUM"; break;
    case GL_INVALID_VALUE: name = "GL_INVALID_VALUE"; break;
    case GL_INVALID_OPERATION: name = "GL_INVALID_OPERATION"; break;
    case GL_INVALID_FRAMEBUFFER_OPERATION: name = "GL_INVALID_FRAMEBUFFER_OPERATION"; break;
    case GL_OUT_OF_MEMORY: name = "GL_OUT_OF_MEMORY"; break;
  }
  return Status::Fail(fmt::format("{}: {}", where, name));
}

}  // namespace engine::gl
