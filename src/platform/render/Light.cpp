#include "platform/render/Light.hpp"

// Light is plain data; the GL renderer reads it each frame.
