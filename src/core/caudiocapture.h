#pragma once
// Sets the level and mute of an audio node on the computer's own audio endpoint
// of the device (newer firmware), found through the device's USB parent and the
// node's USB audio interface. One object serves one volume change.

#include "platform/iaudioendpoints.h"

#include <QString>
#include <cstdint>
#include <vector>

// Type name of an audio node for messages; empty outside 0 to 7.
const char* AudioNodeTypeName(int nAudioNode);

class CAudioCapture
{
public:
    // pEndpoints is borrowed; null behaves as a computer without a sound server.
    explicit CAudioCapture(IAudioEndpoints* pEndpoints);
    ~CAudioCapture();
    CAudioCapture(const CAudioCapture&) = delete;
    CAudioCapture& operator=(const CAudioCapture&) = delete;

    // Data flow of a node's endpoint: playback for 1, 3, 5, 7, capture otherwise.
    static AudioFlow NodeDataFlow(int nAudioNode);
    // The part of the endpoint a node is set on, or null for the endpoint itself.
    static const char* NodePartName(int nAudioNode);

    // Builds the endpoint list (playback first, then capture). False without a
    // sound server or when the list could not be had.
    bool EnumerateEndpoints();
    void ClearEndpoints();
    const std::vector<AudioEndpoint>& GetEndpoints() const { return m_endpoints; }

    // Finds the first endpoint below USB interface nInterfaceNumber of the USB
    // device strParentInstanceId (its sysfs path); strPath gets the endpoint's
    // path. The serial number and the node take no part in the choice.
    bool FindEndpointPath(const QString& strParentInstanceId, const QString& strSerial, int nAudioNode,
                          int nInterfaceNumber, QString& strPath);
    // Opens the first endpoint with that path and the node's data flow. Only one
    // endpoint is open at a time. nReserved is kept and not used.
    bool Open(const QString& strPath, int nAudioNode, int nReserved);
    // Sets channel nChannel to fLevelDB and the endpoint's mute (non-zero mutes).
    // True only when the sound server took both; false for a channel the
    // endpoint lacks, and for nodes set on a part of the device's mixer, which
    // the sound server does not offer (the caller then uses the device's report).
    bool SetVolume(int nChannel, float fLevelDB, int nMute, int nAudioNode);
    void Close();

    // The whole endpoint route of one volume change: lists the endpoints, finds
    // the node's endpoint below USB interface nInterfaceNumber of the device,
    // opens it and sets each channel of the device's 56-byte volume record (at
    // most 16; levels in 0.01 dB from byte 24, the mute of channel 0 at byte 8
    // for the endpoint as a whole), then closes and clears. True only when every
    // channel asked for was set; false means the device's own volume report
    // must do the job. A record with no channels asks for nothing and is done.
    bool ApplyVolumeRecord(const QString& strParentInstanceId, const QString& strSerial, int nAudioNode,
                           int nInterfaceNumber, const uint8_t* pRecord);

    bool IsOpen() const { return m_nOpenIndex >= 0; }
    int GetOpenChannelCount() const { return m_nOpenChannels; }

private:
    IAudioEndpoints* m_pEndpoints;
    std::vector<AudioEndpoint> m_endpoints;
    int m_nOpenIndex = -1;
    int m_nOpenChannels = 0;
    int m_nReserved = 0;
};
