// The system's OpenGL 1.x headers and the extension tokens and function
// types beyond 1.1. The only place in the code that names them.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#include <GL/gl.h>
#include <GL/glext.h>
