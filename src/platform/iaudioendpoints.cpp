#include "platform/iaudioendpoints.h"

#include "platform/audioendpointmatch.h"

AudioStatus IAudioEndpoints::ListDeviceEndpoints(const std::string& strUsbDevicePath, int nInterface,
                                                 std::vector<AudioEndpoint>& out)
{
    out.clear();
    std::vector<AudioEndpoint> all;
    const AudioStatus status = ListEndpoints(all);
    if (status != AudioStatus::Ok)
        return status;
    for (AudioEndpoint& endpoint : all)
        if (audiomatch::IsBelowUsbInterface(endpoint.sysfsPath, strUsbDevicePath, nInterface))
            out.push_back(std::move(endpoint));
    return AudioStatus::Ok;
}
