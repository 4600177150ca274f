// Tests run their worlds strict: a Send() that no component handles fails the test, so that a
// misspelt or forgotten message name cannot pass unseen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/world/World.hpp"

namespace pw::testing {

inline void FailOnUnhandledMessages(World& world) {
  world.Tree().SetOnUnhandledMessage([](const std::string& what) { ADD_FAILURE() << what; });
}

}  // namespace pw::testing
