#pragma once
// OpenGL 1.1 and GLU as the host's rendering context offers them.
#include <GL/gl.h>
#include <GL/glu.h>
