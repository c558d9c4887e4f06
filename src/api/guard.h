#pragma once

#include <cstdint>
#include <type_traits>

#include "demux/app_memory.h"

// Where exceptions end: each exported function runs its body through a guard, which
// also answers a null instance.
template <class Instance, class Body, class Result = std::invoke_result_t<Body>>
Result Guard(const Instance* instance, std::type_identity_t<Result> failure, Body body) noexcept {
  if (!instance) return failure;
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// For the functions that return 0 for success and 1 for failure; `body` tells which.
template <class Instance, class Body>
int32_t Guard(const Instance* instance, Body body) noexcept {
  return Guard(instance, false, body) ? 0 : 1;
}

// Makes an instance in the application's memory. Null unless that and `set_up(instance)` succeed.
template <class Instance, class SetUp>
Instance* GuardCreation(mp4dmux_get_callback_tt get_callback, void* app, SetUp set_up) noexcept {
  try {
    const auto callbacks = mp4dmux_callbacks_tt::Fetch(get_callback, app);
    AppRecord<Instance> instance = MakeAppRecord<Instance>(callbacks, callbacks);
    return instance && set_up(*instance) ? instance.release() : nullptr;
  } catch (...) {
    return nullptr;
  }
}
