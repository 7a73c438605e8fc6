// The sixteen functions the host calls, the one list of them: in the order
// of the DLL's export directory, which gives them the ordinals 1 to 16.
// Everything that names them is made from this list: the declarations, the
// stand-in's look-ups, the Lab's table, and (read by cmake/exports.cmake,
// one X(...) line each) the .def file, the Linux version script and the
// export checks.
//
// X(name, result, parameters, arguments)
#pragma once

#define DRAVENLOX_EXPORTS(X)                                                                       \
    X(Dispose, void, (), ())                                                                       \
    X(DoorClose, void, (), ())                                                                     \
    X(DoorOpen, void, (), ())                                                                      \
    X(Elapse, ::dravenlox::HandleOutput,                                                           \
      (const ::dravenlox::VehicleState& state, std::int32_t* panel, std::int32_t* sound),          \
      (state, panel, sound))                                                                       \
    X(GetPluginVersion, std::int32_t, (), ())                                                      \
    X(HornBlow, void, (), ())                                                                      \
    X(Initialize, void, (), ())                                                                    \
    X(KeyDown, void, (std::int32_t key), (key))                                                    \
    X(KeyUp, void, (), ())                                                                         \
    X(Load, void, (), ())                                                                          \
    X(SetBeaconData, void, (), ())                                                                 \
    X(SetBrake, void, (std::int32_t brake), (brake))                                               \
    X(SetPower, void, (std::int32_t power), (power))                                               \
    X(SetReverser, void, (std::int32_t reverser), (reverser))                                      \
    X(SetSignal, void, (), ())                                                                     \
    X(SetVehicleSpec, void, (const ::dravenlox::VehicleSpec& vehicle), (vehicle))
