#include "loop/LinearLoop.h"

#include <Eigen/Dense>
#include <complex>

#include "autopilot/ServoLaw.h"
#include "flight/LinearModel.h"
#include "loop/PanelMeaning.h"

namespace loop {

using namespace flight;

namespace {

using Complex = std::complex<double>;
using Matrix3c = Eigen::Matrix3cd;
using Slot = LinearModel::Slot;

constexpr double TimerInterval = ServoLaw::TickMs / 1000.0;  // s

// A channel's gain: its factor (sensitivity + 24), the suction's and the
// engine's shares and the law's eighth.
double ChannelGain(int32_t sensitivity, const LinearLoopSetup& setup) {
    const double engineGain = setup.engine * ServoLaw::DrivePerEngineUnit * ServoLaw::EngineGainPerDrive;
    return (sensitivity + 24) * (setup.vacuum * ServoLaw::VacuumGainPerUnit) * engineGain *
           ServoLaw::GainPerChannelStep;
}

double MeanTravel(const Travel& travel) {
    return (travel.highest - travel.lowest) / 2.0;
}

// The pitch loop holds the attitude at its setting, not at the trim's
// (its angle of attack): the elevator sits on the side of its trim that
// takes the one to the other, and a small sine moves it along that side's
// travel only.
double HeldElevatorTravel(const Travel& travel, const Trim& trim, const LinearLoopSetup& setup) {
    const double setting = -(setup.pitchSetting / 2);
    return trim.alpha * DegreesPerRadian > setting ? travel.highest : -travel.lowest;
}

// Surfaces commanded (elevator, aileron, rudder) per unit of each channel's
// command (heading, pitch, bank), with the signs of CommandedSurfaces;
// aileron and rudder about their trims, where a sine sees both sides.
Eigen::Matrix3d SurfacesPerCommand(const SurfaceTravel& travel, const Trim& trim, const LinearLoopSetup& setup) {
    Eigen::Matrix3d d = Eigen::Matrix3d::Zero();
    d(0, 1) = -HeldElevatorTravel(travel.elevator, trim, setup) / CommandFullScale;
    d(1, 2) = -MeanTravel(travel.aileron) / CommandFullScale;
    d(2, 0) = MeanTravel(travel.rudder) / CommandFullScale;
    return d;
}

// The panel's readings the law takes, in degrees, per state: the gyro
// heading's error, the pitch, the bank (left wing down positive).
Eigen::Matrix<double, 3, Slot::Size> Readings() {
    Eigen::Matrix<double, 3, Slot::Size> c = Eigen::Matrix<double, 3, Slot::Size>::Zero();
    c(0, Slot::Psi) = DegreesPerRadian;
    c(1, Slot::Theta) = DegreesPerRadian;
    c(2, Slot::Phi) = -DegreesPerRadian;
    return c;
}

// What each servo sends per degree of its reading: the negation of the
// law's command.
Eigen::Vector3cd LawGains(const LinearLoopSetup& setup, double frequency) {
    using namespace ServoLaw;
    const double heading = ChannelGain(setup.rudderSensitivity, setup);
    const double pitch = ChannelGain(setup.elevatorSensitivity, setup);
    const double bank = ChannelGain(setup.aileronSensitivity, setup);
    const Complex integral = CommandPerIntegratorUnit * IntegratorRatePerDegree / Complex(0.0, frequency);
    return {CommandPerDegree * heading, -pitch * (CommandPerDegree + integral), -CommandPerDegree * bank};
}

// Sent per command, channel by channel: G = delay * law * readings * (sI - A)^-1 * drive.
Matrix3c SentPerCommand(const LinearModel& model, const Eigen::Matrix<double, 3, Slot::Size>& readings,
                        const Eigen::Matrix<double, Slot::Size, 3>& drive, const LinearLoopSetup& setup, double w) {
    const Complex s(0.0, w);
    const Eigen::Matrix<Complex, Slot::Size, Slot::Size> resolvent =
        s * Eigen::Matrix<Complex, Slot::Size, Slot::Size>::Identity() - model.a.cast<Complex>();
    const Eigen::Matrix<Complex, 3, 3> plant =
        readings.cast<Complex>() * resolvent.partialPivLu().solve(drive.cast<Complex>());
    return std::exp(-s * setup.deadTime) * LawGains(setup, w).asDiagonal() * plant;
}

}  // namespace

double BenchDeadTime() {
    return TimerInterval / 3.0;
}

std::vector<FrequencyPoint> LinearOpenLoop(const AircraftFigures& aircraft, const Trim& trim,
                                           const LinearLoopSetup& setup, Channel channel,
                                           std::span<const double> frequencies) {
    const LinearModel model = LinearisedAbout(aircraft, trim);
    const Eigen::Matrix<double, 3, Slot::Size> readings = Readings();
    const Eigen::Matrix<double, Slot::Size, 3> drive = model.b * SurfacesPerCommand(aircraft.travel, trim, setup);
    const int i = static_cast<int>(channel);
    std::vector<FrequencyPoint> answer;
    for (const double w : frequencies) {
        const Matrix3c g = SentPerCommand(model, readings, drive, setup, w);
        // The other two channels closed: what they send is what they command.
        Complex around = g(i, i);
        int others[2], n = 0;
        for (int j = 0; j < 3; ++j) {
            if (j != i) {
                others[n++] = j;
            }
        }
        Eigen::Matrix2cd closed;
        Eigen::Vector2cd into, outOf;
        for (int r = 0; r < 2; ++r) {
            into(r) = g(others[r], i);
            outOf(r) = g(i, others[r]);
            for (int c = 0; c < 2; ++c) {
                closed(r, c) = (r == c ? 1.0 : 0.0) - g(others[r], others[c]);
            }
        }
        const Eigen::Vector2cd through = closed.partialPivLu().solve(into);
        around += outOf.cwiseProduct(through).sum();
        answer.push_back({.frequency = w, .loop = -around});
    }
    return answer;
}

std::vector<Eigen::Matrix3cd> LinearLoopMatrices(const AircraftFigures& aircraft, const Trim& trim,
                                                 const LinearLoopSetup& setup, std::span<const double> frequencies) {
    const LinearModel model = LinearisedAbout(aircraft, trim);
    const Eigen::Matrix<double, Slot::Size, 3> drive = model.b * SurfacesPerCommand(aircraft.travel, trim, setup);
    std::vector<Eigen::Matrix3cd> loops;
    for (const double w : frequencies) {
        loops.push_back(-SentPerCommand(model, Readings(), drive, setup, w));
    }
    return loops;
}

}  // namespace loop
