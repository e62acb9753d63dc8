#pragma once

#include <array>

// Parameter IDs and the shared choice enumerations. The IDs are stored in host projects,
// presets and state blocks: never rename them.
namespace ParamIds
{
    inline constexpr const char* bypass = "Bypass";
    inline constexpr const char* input = "Input";
    inline constexpr const char* output = "Output";
    inline constexpr const char* midVolume = "MidVolume";
    inline constexpr const char* sideVolume = "SideVolume";
    inline constexpr const char* msPostClip = "MSPostClip";
    inline constexpr const char* safeLimiterMode = "SafeLimiterMode";
    inline constexpr const char* oversampling = "Oversampling";
    inline constexpr const char* ceiling = "Ceiling";
    inline constexpr const char* drive = "Drive";
    inline constexpr const char* clipMode = "ClipMode";
    inline constexpr const char* dualMono = "DualMono";
    inline constexpr const char* outputHpf = "OutputHPF";
    inline constexpr const char* outputLpf = "OutputLPF";
} // namespace ParamIds

// Entry i is bit i of an A/B dirty mask and entry i of a slot's baseline values.
inline constexpr std::array<const char*, 14> trackedParameterIds {
    "Input", "Ceiling", "Output", "Drive", "ClipMode", "Oversampling", "DualMono",
    "MSPostClip", "SafeLimiterMode", "MidVolume", "SideVolume", "OutputHPF", "OutputLPF", "Bypass"
};

enum ClipMode
{
    Hard = 0,
    Soft,
    Tube,
    Tape,
    Diode,
    FET,
    Iron,
    Console,
    Exciter,
    Crush,
    numClipModes
};

enum SafeLimiterMode
{
    limiterOff = 0,
    limiterSafe,
    limiterAggro
};

enum OversamplingChoice
{
    oversamplingZero = 0,
    oversamplingHQ,
    oversamplingUltra
};

enum MSPosition
{
    msPreClipping = 0,
    msPostClipping
};

enum ChannelMode
{
    channelStereo = 0,
    channelDualMono
};

enum HostTransportState
{
    transportNone = 0,
    transportStopped,
    transportPlaying
};
