// The one export of the module libfgpulseaudio.so, which PulseAudioModule opens.
#include "platform/pulseaudioendpoints.h"

extern "C" __attribute__((visibility("default"))) IAudioEndpoints* FgCreatePulseAudioEndpoints(int nTimeoutMs)
{
    return new PulseAudioEndpoints(nTimeoutMs);
}
