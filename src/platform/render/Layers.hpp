// Render layers: every scene object is on one of 32 layers; a camera draws the layers whose
// bits are set in its culling mask.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pw {

constexpr int kLayerCount = 32;
constexpr int kDefaultLayer = 0;
constexpr uint32_t kEverything = 0xFFFFFFFFu;

// The mask bit of a layer; layers outside 0 … 31 are clamped into that range.
constexpr uint32_t LayerBit(int layer) {
  return 1u << static_cast<uint32_t>(std::clamp(layer, 0, kLayerCount - 1));
}
constexpr bool MaskHas(uint32_t mask, int layer) {
  return layer >= 0 && layer < kLayerCount && (mask & (1u << static_cast<uint32_t>(layer)));
}

}  // namespace pw
