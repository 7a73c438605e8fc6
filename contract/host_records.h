// The records and arrays that cross the boundary between the host and the
// module, declared from what the host guarantees about them. Only the fields
// the module reads are named; the rest are the host's business.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dravenlox {

// Handed to SetVehicleSpec. Only BrakeNotches is read; the host's record is
// longer, which is why it is always taken by reference.
struct VehicleSpec {
    std::int32_t BrakeNotches;
    std::int32_t NotRead[4];
};

// Handed to every Elapse and never looked at: 40 bytes, a double first.
struct VehicleState {
    double Leading;
    std::byte NotRead[32];
};
static_assert(sizeof(VehicleState) == 40);

// What the train obeys this frame, returned by value from Elapse.
struct HandleOutput {
    std::int32_t Brake;
    std::int32_t Power;
    std::int32_t Reverser;
    std::int32_t Extra; // always 0
};
static_assert(sizeof(HandleOutput) == 16);

// The host's panel and sound arrays. Their length is the host's; it gives us
// this many elements of each.
inline constexpr std::int32_t kHostArrayLength = 256;

// The interface version the host accepts.
inline constexpr std::int32_t kPluginVersion = 0x20000;

} // namespace dravenlox
