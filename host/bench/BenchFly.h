#pragma once

// gauge-bench fly SCENARIO [--csv PATH] [--frames DIR] [--frame-rate N]:
// flies the scenario with the autopilot and the light aircraft, writes the
// flight as CSV and, with --frames, the face as PNG frames, and prints the
// trim and the response of pitch, bank and heading as JSON lines. Returns
// the bench's exit code.
int RunFly(int argc, char** argv);
