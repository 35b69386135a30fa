/*
 * Sets fixed-function state and matrices on the current GL context and keeps nothing itself
 * between calls.
 */
#include "render/gl_frame.h"

#include <GL/gl.h>

#include <cmath>

#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

uint32_t SetInitialGlState(uint32_t lightsWanted) {
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    GLint maxLights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    // A failed query leaves the zero set above, so no lights are used then.
    if (maxLights >= 0 && static_cast<uint32_t>(maxLights) < lightsWanted) return static_cast<uint32_t>(maxLights);
    return lightsWanted;
}

void SetGameViewport(int clientWidth, int clientHeight) {
    // The height divides the aspect ratio below, so a zero-height window must not reach it.
    if (clientHeight < 1) clientHeight = 1;
    glViewport(0, 0, clientWidth, clientHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // SetPerspective multiplies into the current matrix, hence the projection mode and identity
    // first.
    SetPerspective(45.0f, static_cast<float>(clientWidth) / static_cast<float>(clientHeight), 10.0f, 5000.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void SetPerspective(float fieldOfViewY, float aspect, float zNear, float zFar) {
    constexpr float kPi = 3.14159265358979f;
    // 360 both halves the angle and turns degrees into radians: 45° at zNear 10 gives top = 10 *
    // tan(22.5°), about 4.14.
    const float top = zNear * std::tan(fieldOfViewY * kPi / 360.0f);
    const float right = top * aspect;
    glFrustum(-right, right, -top, top, zNear, zFar);
}

float CapAnisotropy(float wanted) {
    GLfloat maximum = wanted;
    // Where the driver does not know this query, the maximum stays at the wanted level.
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
    return wanted > maximum ? maximum : wanted;
}

void ClearFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void FlushFrame() { glFlush(); }
