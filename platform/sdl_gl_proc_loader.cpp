/*
 * Looks up GL entry points by name through SDL's loader.
 */
#include "platform/sdl_gl_proc_loader.h"

#include <SDL.h>

void* TSdlGLProcLoader::GetProcAddress(const char* name) const { return SDL_GL_GetProcAddress(name); }
