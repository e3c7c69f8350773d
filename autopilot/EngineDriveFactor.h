#pragma once

// The largest engine value times 55/16384, looked up afresh through records
// of its own.
double EngineDriveFactor();
