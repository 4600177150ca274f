/*
 * Derives repeatable pseudo-random values from coordinates and a seed, keeping no state between
 * calls. Worley hashes grid cells through Hash and Hash01 to place its feature points, while Fbm
 * sums octaves of Perlin, which wraps stb's lattice noise. Tiling comes from wrapping lattice or
 * cell numbers at the chosen frequency, so opposite edges of the unit square meet.
 */
#include "platform/render/Noise.hpp"

#include <algorithm>
#include <cmath>

#include <stb/stb_perlin.h>

namespace pw::noise {

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float Hash01(uint32_t a, uint32_t b, uint32_t c) {
  // Keeps 24 bits, which a float holds exactly: the largest result is 16777215 / 16777216, still
  // below 1.
  return static_cast<float>(Hash(a, b, c) >> 8) / 16777216.0f;
}

float Perlin(float u, float v, int freqU, int freqV, int seed) {
  freqU = std::clamp(freqU, 1, 256);
  freqV = std::clamp(freqV, 1, 256);
  // The seed picks a slice of the 3-D noise and one of stb's permutation tables.
  float z = 0.37f + 1.731f * static_cast<float>(seed % 97);
  return stb_perlin_noise3_seed(u * freqU, v * freqV, z, freqU, freqV, 0, seed);
}

float Fbm(float u, float v, int frequency, int octaves, float gain, int seed) {
  float sum = 0, amp = 1, norm = 0;
  int f = frequency;
  // Stops at 256, where Perlin clamps: frequency 64 with five octaves runs 64, 128 and 256 only,
  // and norm counts just those.
  for (int o = 0; o < octaves && f <= 256; ++o, f *= 2) {
    sum += amp * Perlin(u, v, f, f, seed + o * 31);
    norm += amp;
    amp *= gain;
  }
  return norm > 0 ? sum / norm * 1.6f : 0.0f;
}

Cell Worley(float u, float v, int cells, float jitter, int seed) {
  float x = u * cells, y = v * cells;
  int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  Cell out{1e9f, 1e9f, 0};
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int gx = cx + dx, gy = cy + dy;
      // The second modulo brings negatives into range: with 8 cells, -1 becomes 7. The hash uses
      // the wrapped cell, the position below the unwrapped one, so distances stay right across the
      // seam.
      auto wx = static_cast<uint32_t>(((gx % cells) + cells) % cells);
      auto wy = static_cast<uint32_t>(((gy % cells) + cells) % cells);
      auto s = static_cast<uint32_t>(seed);
      float px = gx + 0.5f + jitter * (Hash01(wx, wy, s * 2 + 1) - 0.5f);
      float py = gy + 0.5f + jitter * (Hash01(wx, wy, s * 2 + 2) - 0.5f);
      float d = std::hypot(px - x, py - y);
      if (d < out.f1) {
        out.f2 = out.f1;
        out.f1 = d;
        out.id = Hash(wx, wy, s);
      } else if (d < out.f2) {
        out.f2 = d;
      }
    }
  return out;
}

}  // namespace pw::noise
