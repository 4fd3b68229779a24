#pragma once
// Content loads give the engine's result: a value, or one message naming the file and the field,
// e.g. `assets/city.json: buildings[12].size: expected an array of 3 numbers`.

#include "engine/core/result.h"

namespace content {

/// "<file>: <field path>: <what is wrong>".
using LoadError = engine::Failure;

template <class T>
using Loaded = engine::Result<T>;

}  // namespace content
