#include "flight/Modes.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <vector>

#include "flight/Attitude.h"
#include "flight/EquationsOfMotion.h"

namespace flight {

namespace {

// The small-perturbation state: u w q theta (in the plane of symmetry), then
// v p r phi (across it); ft/s, rad/s, rad.
using Perturbation = Eigen::Matrix<double, 8, 1>;
enum { U, W, Q, Theta, V, P, R, Phi };

AircraftState StateAt(const Trim& trim, const Perturbation& x) {
    AircraftState state = trim.state;
    state.velocity = {x(U), x(V), x(W)};
    state.rates = {x(P), x(Q), x(R)};
    state.attitude = AttitudeFrom({.roll = x(Phi), .pitch = x(Theta)});
    return state;
}

Perturbation RateOf(const AircraftFigures& aircraft, const Trim& trim, const Perturbation& x) {
    const StateVector derivative = StateDerivative(aircraft, StateAt(trim, x), trim.inputs);
    const double p = x(P), q = x(Q), r = x(R);
    Perturbation rate;
    rate(U) = derivative(3);
    rate(V) = derivative(4);
    rate(W) = derivative(5);
    rate(P) = derivative(10);
    rate(Q) = derivative(11);
    rate(R) = derivative(12);
    rate(Phi) = p + (q * std::sin(x(Phi)) + r * std::cos(x(Phi))) * std::tan(x(Theta));
    rate(Theta) = q * std::cos(x(Phi)) - r * std::sin(x(Phi));
    return rate;
}

Eigen::Matrix<double, 8, 8> Linearised(const AircraftFigures& aircraft, const Trim& trim) {
    Perturbation at;
    at << trim.state.velocity.x(), trim.state.velocity.z(), 0.0, trim.alpha, 0.0, 0.0, 0.0, 0.0;
    Eigen::Matrix<double, 8, 8> jacobian;
    for (int i = 0; i < 8; ++i) {
        const double h = 1e-6 * std::max(1.0, std::abs(at(i)));
        Perturbation up = at, down = at;
        up(i) += h;
        down(i) -= h;
        jacobian.col(i) = (RateOf(aircraft, trim, up) - RateOf(aircraft, trim, down)) / (2.0 * h);
    }
    return jacobian;
}

std::vector<std::complex<double>> Eigenvalues(const Eigen::Matrix4d& matrix) {
    const Eigen::EigenSolver<Eigen::Matrix4d> solver(matrix, false);
    std::vector<std::complex<double>> values(solver.eigenvalues().begin(), solver.eigenvalues().end());
    std::sort(values.begin(), values.end(),
              [](const auto& a, const auto& b) { return std::abs(a) > std::abs(b); });
    return values;
}

// One of each conjugate pair (the positive imaginary part), fastest first.
std::vector<std::complex<double>> Oscillations(const std::vector<std::complex<double>>& values) {
    std::vector<std::complex<double>> found;
    for (const auto& value : values) {
        if (value.imag() > 1e-9) {
            found.push_back(value);
        }
    }
    return found;
}

std::vector<std::complex<double>> RealRoots(const std::vector<std::complex<double>>& values) {
    std::vector<std::complex<double>> found;
    for (const auto& value : values) {
        if (std::abs(value.imag()) <= 1e-9) {
            found.push_back(value);
        }
    }
    return found;
}

}  // namespace

std::optional<AircraftModes> ModesAt(const AircraftFigures& aircraft, const Trim& trim) {
    const Eigen::Matrix<double, 8, 8> a = Linearised(aircraft, trim);
    const auto longitudinal = Oscillations(Eigenvalues(a.topLeftCorner<4, 4>()));
    const auto lateralValues = Eigenvalues(a.bottomRightCorner<4, 4>());
    const auto lateralOscillations = Oscillations(lateralValues);
    const auto lateralRoots = RealRoots(lateralValues);
    if (longitudinal.size() != 2 || lateralOscillations.size() != 1 || lateralRoots.size() != 2) {
        return std::nullopt;
    }
    return AircraftModes{.shortPeriod = {longitudinal[0]},
                         .phugoid = {longitudinal[1]},
                         .roll = {lateralRoots[0]},
                         .dutchRoll = {lateralOscillations[0]},
                         .spiral = {lateralRoots[1]}};
}

}  // namespace flight
