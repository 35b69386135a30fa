// The GL work every game window shares, whichever platform made its context:
// the state a new context starts with, the viewport with its perspective,
// the level of anisotropic filtering, and the start and end of a frame.
#pragma once

#include <cstdint>

// Smooth shading, a black clear colour, depth testing (less or equal) and
// the nicest perspective correction. Returns how many GL lights the renderer
// may use: `lightsWanted`, or fewer when the driver has fewer.
uint32_t SetInitialGlState(uint32_t lightsWanted);

// The viewport for a client area of width × height (a height below 1 counts
// as 1) and a 45° perspective from 10 to 5000 units; the model-view matrix
// is left the identity.
void SetGameViewport(int clientWidth, int clientHeight);

// Multiplies the current matrix by a perspective frustum; the field of view
// is vertical, in degrees.
void SetPerspective(float fieldOfViewY, float aspect, float zNear, float zFar);

// The anisotropic filtering level to bind textures with: `wanted`, capped by
// the driver's maximum.
float CapAnisotropy(float wanted);

// Start of every drawn frame: clears colour and depth, identity model-view.
void ClearFrame();
// End of every drawn frame, before the platform presents it: every command
// is on its way to the driver.
void FlushFrame();
