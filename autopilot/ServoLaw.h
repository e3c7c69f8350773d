#pragma once

#include <cstdint>

// The servo law's figures, stage by stage as each tick computes them
// (ServoLoop.cpp); the closed loop's linear model takes them from here, so
// that it cannot drift from the gauge.
namespace ServoLaw {

// The window timer that runs the law.
inline constexpr uint32_t TickMs = 55;

// Readings: the heading error wraps once each way and is limited; the pitch
// and bank terms are limited.
inline constexpr double FullTurnDegrees = 360.0;
inline constexpr double HalfTurnDegrees = 180.0;
inline constexpr double HeadingErrorLimitDegrees = 5.0;
inline constexpr double TermLimitDegrees = 3.0;
// The heading channel holds the heading only while the bank setting lies
// within 9 half degrees of level.
inline constexpr int32_t HeadingHoldBankLimitHalfDegrees = 10;

// Pitch integrator: units per degree of pitch term and unit of host time, and its limit.
inline constexpr double IntegratorRatePerDegree = 18.0;
inline constexpr double IntegratorLimit = 100.0;

// Command units per degree of error or term, and per unit of integrator.
inline constexpr double CommandPerDegree = 1000.0;
inline constexpr double CommandPerIntegratorUnit = 25.0;

// Gains: the channel factor (sensitivity + 24) counts eighths of full gain;
// suction of 5 gives a gain of 1; the engine drive factor is the largest
// engine value times 55/16384, and its gain the double nearest 1/42 of it.
inline constexpr double GainPerChannelStep = 0.125;
inline constexpr double VacuumGainPerUnit = 0.2;
inline constexpr double DrivePerEngineUnit = 0.00335693359375;
inline constexpr double EngineGainPerDrive = 0.023809523809523808;

}  // namespace ServoLaw
