#pragma once

// The gauge's name, by which the host finds it in its library: the name the
// library ships under, given once, to add_gauge, which defines GAUGE_NAME.
inline constexpr const char* GaugeName = GAUGE_NAME;
