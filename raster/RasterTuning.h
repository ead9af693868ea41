// Internal switches of the raster code, for tests that hold every sampler
// path to the same results.
#pragma once

namespace velk::raster_detail {

// Allows or forbids the AVX2 bicubic sampler (allowed by default); true when
// the processor has one, so that forbidding it changes the path taken.
bool AllowWideSampler(bool allow);

} // namespace velk::raster_detail
