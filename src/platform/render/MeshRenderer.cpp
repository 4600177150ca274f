#include "platform/render/MeshRenderer.hpp"

// MeshRenderer is plain data; the GL renderer reads it each frame.
