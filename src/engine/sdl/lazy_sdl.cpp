// SDL2 and its companion libraries, loaded when a function of theirs is first called.
//
// The headless commands (sim, prefs, most of the tests) never touch SDL, and loading the four
// libraries with everything they link (codecs, X11, Wayland, PulseAudio: about 80 shared
// objects) cost more than playing a whole level. So the engine does not link them: each SDL
// function the engine calls is defined here and forwards to the real one, found with
// dlopen/dlsym on its first call. The declarations come from the SDL headers, so a signature
// here that differs from the header's is a compile error.
//
// Calling an SDL function that is not listed below gives an undefined reference at link
// time: add one line for it to the list of its library.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// One shared library that is opened on demand. All forwarding functions of that library use the
// same object through a reference; it cannot be copied, because a once_flag cannot, and so there
// is a single handle and a single opening per library.
struct LazyLibrary {
  // Contains no slash, so dlopen looks for it along the dynamic loader's usual search path. It is
  // the versioned name, which is installed with the library itself, whereas the bare ".so" link
  // usually comes with the development package. Fail prints it when the library cannot be opened.
  const char* soname;
  // Null until Resolve has opened the library. It is written inside call_once and read only after
  // it, so a thread that did not do the opening still sees the finished value. Nothing here closes
  // it again: the function pointers kept by the forwarding functions point into the library and
  // would dangle after a dlclose.
  void* handle = nullptr;
  // Needed besides the static in each forwarding function. That static covers one function only,
  // while two threads may make the first calls of two different functions of the same library at
  // the same moment. One of them then opens it and the other waits.
  std::once_flag opened;
};

// Nothing is opened at this point; only the name is stored. The initialisers are constants, so the
// four objects are ready before any constructor of a global object runs, and an SDL call made from
// such a constructor would already find them usable.
LazyLibrary sdl{"libSDL2-2.0.so.0"};
// SDL2_image, like the mixer and the font library, itself depends on SDL2. The dynamic loader
// keeps one copy of a library per process, so whichever is opened first, the surfaces that
// IMG_Load returns belong to the same SDL2 that the SDL functions here forward to.
LazyLibrary image{"libSDL2_image-2.0.so.0"};
// Opened by the first call of a Mix_ function and by nothing else here, so a run without sound
// needs neither this library nor the codecs it links.
LazyLibrary mixer{"libSDL2_mixer-2.0.so.0"};
// SDL2_ttf wants TTF_Init before fonts are opened, so that call is normally the one that loads the
// library, and a missing library then shows up there.
LazyLibrary ttf{"libSDL2_ttf-2.0.so.0"};

// Ends the process, because a forwarding function has no common way to report a failure: the
// return types differ, and some return nothing. Since it never returns, Resolve can use the handle
// and the function pointer after its checks without further tests. A message reads, for example,
// "quillmarsh: cannot load libSDL2-2.0.so.0: " followed by the loader's text.
[[noreturn]] void Fail(const char* what, const char* name, const char* why) {
  // dlerror returns null when it has no error to report, and passing null for %s is undefined,
  // hence the substitute text.
  std::fprintf(stderr, "quillmarsh: %s %s: %s\n", what, name, why ? why : "unknown error");
  // _Exit need not flush open streams, so the message is pushed out first, in case stderr has been
  // given a buffer.
  std::fflush(stderr);
  // Unlike exit, _Exit runs no atexit handlers and no destructors of globals. Fail can be called
  // from inside call_once, and a handler that called a function of the same library would enter
  // that unfinished call_once again and hang.
  std::_Exit(127);  // as the dynamic loader does for a library missing at start-up
}

// Runs in the initialiser of the static pointer in each QM_LAZY function, which the language
// executes once even with several threads. The first IMG_Load thus opens SDL2_image and looks its
// function up, and a second IMG_Load goes straight through the stored pointer. The first
// IMG_SavePNG after that finds the library open and does only its own lookup.
void* Resolve(LazyLibrary& lib, const char* name) {
  // Capturing by reference is enough, as the lambda runs before call_once returns. Threads that
  // arrive during the opening block here until the handle is set.
  std::call_once(lib.opened, [&] {
    // RTLD_NOW binds all functions the library needs at once, so an incomplete installation fails
    // here with a message and not in the middle of some later call. RTLD_LOCAL keeps its symbols
    // out of the global scope, where they would share names with the functions defined in this
    // file; they are reached through the handle instead.
    lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
    // dlerror describes the latest failure and clears it when read, so it has to be called before
    // any other dl function.
    if (!lib.handle) Fail("cannot load", lib.soname, dlerror());
  });
  // The search goes through the handle because the program defines a function of the same name
  // itself. A search of the global scope could find that one, and the forwarder would end up
  // calling itself.
  void* fn = dlsym(lib.handle, name);
  // Happens when the installed library is older than the headers and lacks a function. The program
  // then stops at the first call of that function, not at start-up, so a rarely used one can go
  // unnoticed for long.
  if (!fn) Fail("cannot find", name, dlerror());
  // Untyped on purpose: QM_LAZY casts it to the return type, parameters and calling convention
  // written in its own line. POSIX guarantees that a function address survives the trip through
  // void*.
  return fn;
}

}  // namespace

// Defines `name` with the header's signature; the first call looks the real one up.
#define QM_LAZY(lib, ret, name, params, args)                                             \
  extern "C" ret SDLCALL name params {                                                    \
    static const auto real = reinterpret_cast<ret(SDLCALL*) params>(Resolve(lib, #name)); \
    return real args;                                                                     \
  }

// --- SDL2 ---------------------------------------------------------------------------------
QM_LAZY(sdl, const char*, SDL_GetError, (void), ())
QM_LAZY(sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
QM_LAZY(sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
QM_LAZY(sdl, int, SDL_BuildAudioCVT,
        (SDL_AudioCVT * cvt, SDL_AudioFormat src_format, Uint8 src_channels, int src_rate,
         SDL_AudioFormat dst_format, Uint8 dst_channels, int dst_rate),
        (cvt, src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate))
QM_LAZY(sdl, int, SDL_ConvertAudio, (SDL_AudioCVT * cvt), (cvt))
QM_LAZY(sdl, SDL_Surface*, SDL_ConvertSurfaceFormat,
        (SDL_Surface * src, Uint32 pixel_format, Uint32 flags), (src, pixel_format, flags))
QM_LAZY(sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
        (Uint32 flags, int width, int height, int depth, Uint32 format),
        (flags, width, height, depth, format))
QM_LAZY(sdl, int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color),
        (dst, rect, color))
QM_LAZY(sdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
QM_LAZY(sdl, SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface * surface), (surface))
QM_LAZY(sdl, void, SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
QM_LAZY(sdl, SDL_Texture*, SDL_CreateTextureFromSurface,
        (SDL_Renderer * renderer, SDL_Surface* surface), (renderer, surface))
QM_LAZY(sdl, SDL_Texture*, SDL_CreateTexture,
        (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
        (renderer, format, access, w, h))
QM_LAZY(sdl, SDL_BlendMode, SDL_ComposeCustomBlendMode,
        (SDL_BlendFactor srcColorFactor, SDL_BlendFactor dstColorFactor,
         SDL_BlendOperation colorOperation, SDL_BlendFactor srcAlphaFactor,
         SDL_BlendFactor dstAlphaFactor, SDL_BlendOperation alphaOperation),
        (srcColorFactor, dstColorFactor, colorOperation, srcAlphaFactor, dstAlphaFactor,
         alphaOperation))
QM_LAZY(sdl, int, SDL_SetRenderTarget, (SDL_Renderer * renderer, SDL_Texture* texture),
        (renderer, texture))
QM_LAZY(sdl, int, SDL_SetTextureScaleMode, (SDL_Texture * texture, SDL_ScaleMode scaleMode),
        (texture, scaleMode))
QM_LAZY(sdl, void, SDL_DestroyTexture, (SDL_Texture * texture), (texture))
QM_LAZY(sdl, int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h),
        (renderer, w, h))
QM_LAZY(sdl, void, SDL_RenderGetLogicalSize, (SDL_Renderer * renderer, int* w, int* h),
        (renderer, w, h))
QM_LAZY(sdl, int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer))
QM_LAZY(sdl, int, SDL_RenderCopyF,
        (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
         const SDL_FRect* dstrect),
        (renderer, texture, srcrect, dstrect))
QM_LAZY(sdl, int, SDL_RenderCopyExF,
        (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
         const SDL_FRect* dstrect, const double angle, const SDL_FPoint* center,
         const SDL_RendererFlip flip),
        (renderer, texture, srcrect, dstrect, angle, center, flip))
QM_LAZY(sdl, int, SDL_RenderFillRect, (SDL_Renderer * renderer, const SDL_Rect* rect),
        (renderer, rect))
QM_LAZY(sdl, int, SDL_RenderFillRects, (SDL_Renderer * renderer, const SDL_Rect* rects, int count),
        (renderer, rects, count))
QM_LAZY(sdl, int, SDL_RenderFlush, (SDL_Renderer * renderer), (renderer))
QM_LAZY(sdl, int, SDL_RenderGeometryRaw,
        (SDL_Renderer * renderer, SDL_Texture* texture, const float* xy, int xy_stride,
         const SDL_Color* color, int color_stride, const float* uv, int uv_stride, int num_vertices,
         const void* indices, int num_indices, int size_indices),
        (renderer, texture, xy, xy_stride, color, color_stride, uv, uv_stride, num_vertices,
         indices, num_indices, size_indices))
QM_LAZY(sdl, void, SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
QM_LAZY(sdl, int, SDL_SetRenderDrawBlendMode, (SDL_Renderer * renderer, SDL_BlendMode blendMode),
        (renderer, blendMode))
QM_LAZY(sdl, int, SDL_SetRenderDrawColor,
        (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a), (renderer, r, g, b, a))
QM_LAZY(sdl, int, SDL_LockTexture,
        (SDL_Texture * texture, const SDL_Rect* rect, void** pixels, int* pitch),
        (texture, rect, pixels, pitch))
QM_LAZY(sdl, void, SDL_UnlockTexture, (SDL_Texture * texture), (texture))
QM_LAZY(sdl, int, SDL_SetTextureAlphaMod, (SDL_Texture * texture, Uint8 alpha), (texture, alpha))
QM_LAZY(sdl, int, SDL_SetTextureBlendMode, (SDL_Texture * texture, SDL_BlendMode blendMode),
        (texture, blendMode))
QM_LAZY(sdl, int, SDL_SetTextureColorMod, (SDL_Texture * texture, Uint8 r, Uint8 g, Uint8 b),
        (texture, r, g, b))

// Window, events and the window's renderer.
QM_LAZY(sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
        (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
        (pixels, width, height, depth, pitch, format))
QM_LAZY(sdl, SDL_Window*, SDL_CreateWindow,
        (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
QM_LAZY(sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
QM_LAZY(sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
QM_LAZY(sdl, SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),
        (window, index, flags))
QM_LAZY(sdl, const char*, SDL_GetCurrentVideoDriver, (void), ())
QM_LAZY(sdl, int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
QM_LAZY(sdl, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect),
        (displayIndex, rect))
QM_LAZY(sdl, int, SDL_GetDisplayDPI, (int displayIndex, float* ddpi, float* hdpi, float* vdpi),
        (displayIndex, ddpi, hdpi, vdpi))
QM_LAZY(sdl, int, SDL_GetRendererInfo, (SDL_Renderer * renderer, SDL_RendererInfo* info),
        (renderer, info))
QM_LAZY(sdl, Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
QM_LAZY(sdl, Uint32, SDL_GetWindowID, (SDL_Window * window), (window))
QM_LAZY(sdl, void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
QM_LAZY(sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
QM_LAZY(sdl, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
QM_LAZY(sdl, void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h),
        (window, min_w, min_h))
QM_LAZY(sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
QM_LAZY(sdl, int, SDL_PushEvent, (SDL_Event * event), (event))
QM_LAZY(sdl, void, SDL_RenderGetScale, (SDL_Renderer * renderer, float* scaleX, float* scaleY),
        (renderer, scaleX, scaleY))
QM_LAZY(sdl, void, SDL_RenderGetViewport, (SDL_Renderer * renderer, SDL_Rect* rect),
        (renderer, rect))
QM_LAZY(sdl, void, SDL_RenderLogicalToWindow,
        (SDL_Renderer * renderer, float logicalX, float logicalY, int* windowX, int* windowY),
        (renderer, logicalX, logicalY, windowX, windowY))
QM_LAZY(sdl, int, SDL_RenderReadPixels,
        (SDL_Renderer * renderer, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch),
        (renderer, rect, format, pixels, pitch))
QM_LAZY(sdl, int, SDL_RenderSetLogicalSize, (SDL_Renderer * renderer, int w, int h),
        (renderer, w, h))
QM_LAZY(sdl, int, SDL_RenderSetClipRect, (SDL_Renderer * renderer, const SDL_Rect* rect),
        (renderer, rect))
QM_LAZY(sdl, int, SDL_RenderSetScale, (SDL_Renderer * renderer, float scaleX, float scaleY),
        (renderer, scaleX, scaleY))
QM_LAZY(sdl, int, SDL_RenderSetViewport, (SDL_Renderer * renderer, const SDL_Rect* rect),
        (renderer, rect))
QM_LAZY(sdl, SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
QM_LAZY(sdl, char*, SDL_getenv, (const char* name), (name))

// --- SDL2_image ---------------------------------------------------------------------------
QM_LAZY(image, SDL_Surface*, IMG_Load, (const char* file), (file))
QM_LAZY(image, int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file))

// --- SDL2_mixer ---------------------------------------------------------------------------
QM_LAZY(mixer, int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
        (frequency, format, channels, chunksize))
QM_LAZY(mixer, void, Mix_CloseAudio, (void), ())
QM_LAZY(mixer, int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels),
        (frequency, format, channels))
QM_LAZY(mixer, int, Mix_AllocateChannels, (int numchans), (numchans))
QM_LAZY(mixer, int, Mix_ReserveChannels, (int num), (num))
QM_LAZY(mixer, int, Mix_GroupChannels, (int from, int to, int tag), (from, to, tag))
QM_LAZY(mixer, int, Mix_GroupAvailable, (int tag), (tag))
QM_LAZY(mixer, int, Mix_GroupOldest, (int tag), (tag))
QM_LAZY(mixer, Mix_Chunk*, Mix_QuickLoad_RAW, (Uint8 * mem, Uint32 len), (mem, len))
QM_LAZY(mixer, void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
QM_LAZY(mixer, int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops),
        (channel, chunk, loops))
QM_LAZY(mixer, int, Mix_HaltChannel, (int channel), (channel))
QM_LAZY(mixer, int, Mix_Playing, (int channel), (channel))
QM_LAZY(mixer, int, Mix_Volume, (int channel, int volume), (channel, volume))

// --- SDL2_ttf -----------------------------------------------------------------------------
QM_LAZY(ttf, int, TTF_Init, (void), ())
QM_LAZY(ttf, void, TTF_Quit, (void), ())
QM_LAZY(ttf, TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize))
QM_LAZY(ttf, void, TTF_CloseFont, (TTF_Font * font), (font))
QM_LAZY(ttf, void, TTF_SetFontWrappedAlign, (TTF_Font * font, int align), (font, align))
QM_LAZY(ttf, SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
        (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength),
        (font, text, fg, wrapLength))
