// BlobShadow: makes its object cast a soft blob shadow on the surfaces below it. The shadow's
// footprint covers every mesh of the object and of its children, turns with the object's
// heading, and is drawn as a decal on the ground (ShadowDecals.hpp). The meshes of a caster never
// receive shadows themselves.
#pragma once

#include "platform/core/Component.hpp"

namespace pw {

class BlobShadow final : public Component {
 public:
  struct Def {
    float strength = 0.5f;  // darkness of the footprint's middle, 0 … 1
    float roundness = 2;    // exponent of the footprint's outline: 2 round, larger squarer
    float spread = 1.2f;    // the footprint's size over the meshes' outline seen from above
  };

  BlobShadow() = default;
  explicit BlobShadow(const Def& def) : def_(def) {}
  const Def& Look() const { return def_; }

 private:
  Def def_;
};

}  // namespace pw
