#include "platform/render/BlobShadow.hpp"

// BlobShadow is plain data; the GL renderer reads it each frame.
