#pragma once
// The OpenGL ES 3 headers, in one place: the core API and the extension names the
// renderer asks for (timer queries, half-float colour buffers).

#include <GLES3/gl32.h>
// After the core header: the extension header fills in what ES 3.2 already names.
#include <GLES2/gl2ext.h>
