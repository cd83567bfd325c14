#pragma once
// The wall clock (seconds since 1970-01-01 UTC), with an override so tests can set the
// device's date. Distinct from the run loop's monotonic clock.

#include <optional>

namespace kit::date {

/// Seconds since 1970-01-01 00:00:00 UTC, from the override when one is set.
double now();
/// Pins now() to `secondsSince1970` (tests), or back to the system clock with nothing.
void setOverride(std::optional<double> secondsSince1970);

}  // namespace kit::date
