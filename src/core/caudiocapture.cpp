/*
 * Carries one volume change to the sound server. ApplyVolumeRecord runs the whole path: it decodes
 * the record, lists the endpoints, matches one by its sysfs path, opens it, sets its channels,
 * then closes and clears. The endpoint list and the open index are shared state, so the list must
 * be built before a path can be found or opened, and rebuilding it closes whatever was open. The
 * node table decides which data flow Open looks for and which nodes SetVolume refuses.
 */
#include "core/caudiocapture.h"

#include "platform/audioendpointmatch.h"
#include "protocol/kt_report_audio.h"

#include <QDebug>
#include <algorithm>
#include <iostream>

namespace
{
struct AudioNodeRoute
{
    const char* pszTypeName;
    AudioFlow flow;
    // Non-null makes SetVolume refuse the node, as for nodes 5 and 7.
    const char* pszPartName;
};

// Audio nodes 0 to 7 as the device numbers them.
constexpr AudioNodeRoute kNodeRoutes[8] = {
    {"MICROPHONE record", AudioFlow::Capture, nullptr},
    {"HEADPHONE playback", AudioFlow::Playback, nullptr},
    {"LINE_IN", AudioFlow::Capture, nullptr},
    {"LINE_OUT", AudioFlow::Playback, nullptr},
    {"HDMI record", AudioFlow::Capture, nullptr},
    {"HDMI playback", AudioFlow::Playback, "HDMI"},
    {"COMPUTER record", AudioFlow::Capture, nullptr},
    {"COMPUTER playback", AudioFlow::Playback, "Computer"},
};

// Must be asked before kNodeRoutes is indexed: -1 or 8 then gets the caller's default instead of
// reading outside the table.
bool IsNode(int nAudioNode)
{
    return nAudioNode >= 0 && nAudioNode < 8;
}
} // namespace

const char* AudioNodeTypeName(int nAudioNode)
{
    return IsNode(nAudioNode) ? kNodeRoutes[nAudioNode].pszTypeName : "";
}

AudioFlow CAudioCapture::NodeDataFlow(int nAudioNode)
{
    return IsNode(nAudioNode) ? kNodeRoutes[nAudioNode].flow : AudioFlow::Capture;
}

const char* CAudioCapture::NodePartName(int nAudioNode)
{
    return IsNode(nAudioNode) ? kNodeRoutes[nAudioNode].pszPartName : nullptr;
}

CAudioCapture::CAudioCapture(IAudioEndpoints* pEndpoints) : m_pEndpoints(pEndpoints) {}

CAudioCapture::~CAudioCapture()
{
    Close();
    ClearEndpoints();
}

bool CAudioCapture::EnumerateEndpoints()
{
    // Cleared before the null check, so a call without a sound server leaves no earlier list and
    // nothing open.
    ClearEndpoints();
    if (!m_pEndpoints)
        return false;
    return m_pEndpoints->ListEndpoints(m_endpoints) == AudioStatus::Ok;
}

void CAudioCapture::ClearEndpoints()
{
    // The open endpoint is an index into the list.
    Close();
    m_endpoints.clear();
}

bool CAudioCapture::FindEndpointPath(const QString& strParentInstanceId, const QString&, int,
                                     int nInterfaceNumber, QString& strPath)
{
    const std::string strParent = strParentInstanceId.toStdString();
    for (const AudioEndpoint& endpoint : m_endpoints)
    {
        // The data flow is not looked at here. If the first match has the other flow, Open still
        // finds the right entry when one shares that path, and fails when none does.
        if (audiomatch::IsBelowUsbInterface(endpoint.sysfsPath, strParent, nInterfaceNumber))
        {
            strPath = QString::fromStdString(endpoint.sysfsPath);
            return true;
        }
    }
    return false;
}

bool CAudioCapture::Open(const QString& strPath, int nAudioNode, int nReserved)
{
    const AudioFlow flow = NodeDataFlow(nAudioNode);
    // An open endpoint is not replaced: the caller has to Close it first.
    if (IsOpen())
        return false;
    const std::string strWanted = strPath.toStdString();
    int nFound = -1;
    for (size_t i = 0; i < m_endpoints.size(); ++i)
    {
        // For node 1 an entry with the wanted path but capture flow is passed over.
        if (m_endpoints[i].sysfsPath == strWanted && m_endpoints[i].flow == flow)
        {
            nFound = static_cast<int>(i);
            break;
        }
    }
    // An empty path is refused even if a listed endpoint has an empty path too.
    if (nFound < 0 || strWanted.empty())
    {
        qDebug().noquote() << "ERROR CAudioCapture::Open failed. pszID=" + strPath +
                                  ", audioNode=" + QString::fromLatin1(AudioNodeTypeName(nAudioNode));
        return false;
    }
    // The endpoint may have gone since the list was made; its channel count is
    // what the server has now.
    std::vector<float> levels;
    bool bMute = false;
    if (!m_pEndpoints || m_pEndpoints->GetVolume(m_endpoints[nFound], levels, bMute) != AudioStatus::Ok)
        return false;
    // Set only after the server has answered, so a failed Open leaves IsOpen false.
    m_nOpenIndex = nFound;
    m_nOpenChannels = static_cast<int>(levels.size());
    m_nReserved = nReserved;
    return true;
}

bool CAudioCapture::SetVolume(int nChannel, float fLevelDB, int nMute, int nAudioNode)
{
    if (!IsOpen() || !m_pEndpoints)
        return false;
    // With 2 open channels, 0 and 1 pass and 2 is refused.
    if (nChannel < 0 || nChannel >= m_nOpenChannels)
    {
        std::cout << "error channel index=" << nChannel << " >= channel count=" << m_nOpenChannels << "!"
                  << std::endl;
        return false;
    }
    if (const char* pszPart = NodePartName(nAudioNode))
    {
        // The sound server shows the endpoint as a whole, not the device's mixer
        // parts, so a level meant for one input of the mixer cannot be set here.
        std::cout << "no endpoint part " << pszPart << " for " << AudioNodeTypeName(nAudioNode) << std::endl;
        return false;
    }
    const AudioEndpoint& endpoint = m_endpoints[m_nOpenIndex];
    const bool bLevelSet = m_pEndpoints->SetChannelLevel(endpoint, nChannel, fLevelDB) == AudioStatus::Ok;
    // Sent even when the level failed, so a false result can still mean that the mute changed.
    const bool bMuteSet = m_pEndpoints->SetMute(endpoint, nMute != 0) == AudioStatus::Ok;
    return bLevelSet && bMuteSet;
}

void CAudioCapture::Close()
{
    // The list stays, so another endpoint can be opened from it without enumerating again.
    m_nOpenIndex = -1;
    m_nOpenChannels = 0;
}

bool CAudioCapture::ApplyVolumeRecord(const QString& strParentInstanceId, const QString& strSerial,
                                      int nAudioNode, int nInterfaceNumber, const uint8_t* pRecord)
{
    AudioVolumeRecord record;
    if (!pRecord || !record.Decode(pRecord, KTCAP_LEN_AUDIO_VOLUME))
        return false;
    bool bDone = false;
    if (EnumerateEndpoints())
    {
        std::cout << "FramegateDevice::SetAudioVolume for Serial: " << strSerial.toStdString() << std::endl;
        QString strPath;
        if (!FindEndpointPath(strParentInstanceId, strSerial, nAudioNode, nInterfaceNumber, strPath))
        {
            qDebug().noquote() << "can't get device id by path:" + strParentInstanceId +
                                      ", interface number=" + QString::number(nInterfaceNumber) +
                                      ", audioNode=" + QString::number(nAudioNode) +
                                      ", check your interface number please.";
        }
        else
        {
            std::cout << "FramegateDevice::SetAudioVolume for Path: " << strPath.toStdString() << std::endl;
            if (!Open(strPath, nAudioNode, 10))
            {
                qDebug()
                    << "ERROR: if current product is Rev3 , it is because Rev3 fpga not implemented it yet.";
            }
            else
            {
                // The record holds at most 16 channels.
                const int nChannels = record.u8ChannelCount;
                // The endpoint has one mute; the Volume page sets every channel's flag alike.
                const int nMute = record.au8Mute[0];
                // Starts true and is only ever lowered by the loop, which is why zero channels
                // count as done.
                bDone = true;
                // With 4 channels in the record and 2 on the endpoint, 0 and 1 are set, 2 and 3
                // are refused and the result is false; what was set stays set.
                for (int i = 0; i < nChannels; ++i)
                {
                    // Dividing by 100.0 keeps the fraction: -1250 becomes -12.5 dB, where an
                    // integer division would give -12.
                    const float fLevelDB = static_cast<float>(record.as16Level[i] / 100.0);
                    std::cout << "SetVolumeLevel nChannel=" << i << ", fLevelDB=" << fLevelDB
                              << ", bMute=" << nMute << ", audioNode=" << nAudioNode << std::endl;
                    // Every channel is tried, as far as the endpoint goes.
                    bDone = SetVolume(i, fLevelDB, nMute, nAudioNode) && bDone;
                }
                if (bDone)
                    std::cout << "FramegateDevice::SetAudioVolume"
                              << "Open OK" << std::endl;
            }
        }
    }
    // Reached whether or not an endpoint was found or opened.
    Close();
    ClearEndpoints();
    return bDone;
}
