// Deterministic noise for procedural textures: tileable fractal Perlin noise over the unit
// square and tileable cellular (Worley) noise. Same inputs, same values, on every run.
#pragma once

#include <cstdint>

namespace pw::noise {

// An integer hash to [0, 1).
float Hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0);
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0);

// Fractal noise in about -1 … 1 that tiles over u, v in [0, 1): `frequency` cells across at the
// first octave (a power of two), doubling per octave, amplitude × gain per octave.
float Fbm(float u, float v, int frequency, int octaves, float gain, int seed);
// One octave, stretched: frequencies may differ per axis (powers of two), e.g. for hair streaks.
float Perlin(float u, float v, int freqU, int freqV, int seed);

struct Cell {
  float f1 = 0, f2 = 0;  // distances to the nearest and second-nearest feature, in cell units
  uint32_t id = 0;       // hash of the nearest feature's cell
};
// Cellular noise on a cells × cells grid that tiles over [0, 1); `jitter` 0 … 1 moves the
// feature points off the cell centres.
Cell Worley(float u, float v, int cells, float jitter, int seed);

}  // namespace pw::noise
