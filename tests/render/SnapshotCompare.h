#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/render/Canvas.h"

// Compares a render with its reference image, snapshots/NAME.png: they match
// when no channel of any pixel differs by more than SnapshotTolerance. On a
// mismatch it writes NAME.actual.png and NAME.diff.png (the differing pixels
// in magenta over a dimmed copy) beside the reference and says where. With
// UPDATE_RENDER_SNAPSHOTS=1 in the environment it writes the reference
// instead: tools/refresh-snapshots does that.
inline constexpr int SnapshotTolerance = 8;

testing::AssertionResult MatchesSnapshot(const Canvas& canvas, const std::string& name);
