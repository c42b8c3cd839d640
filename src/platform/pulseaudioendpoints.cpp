#include "platform/pulseaudioendpoints.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace
{
// Longer server texts are not kept: a name the program cannot pass back whole
// is useless, and a sound device path that long is not one the kernel makes.
constexpr size_t kMaxNameBytes = 1024;
constexpr size_t kMaxPathBytes = 4095;
constexpr size_t kMaxDescriptionChars = 127;

std::string BoundedUtf8(const char* pszText, size_t nMaxChars)
{
    if (!pszText)
        return std::string();
    std::string strText(pszText, strnlen(pszText, 4 * nMaxChars + 4));
    size_t nChars = 0;
    for (size_t i = 0; i < strText.size(); ++i)
    {
        const bool bLeadByte = (static_cast<unsigned char>(strText[i]) & 0xC0) != 0x80;
        if (bLeadByte && ++nChars > nMaxChars)
        {
            strText.resize(i);
            break;
        }
    }
    return strText;
}

// The parts of a sink's or a source's description that make an endpoint.
template <typename Info> bool MakeEndpoint(const Info* pInfo, AudioFlow flow, AudioEndpoint& endpoint)
{
    if (!pInfo->name || pInfo->name[0] == '\0' || strnlen(pInfo->name, kMaxNameBytes + 1) > kMaxNameBytes)
        return false;
    endpoint.name = pInfo->name;
    endpoint.description = BoundedUtf8(pInfo->description, kMaxDescriptionChars);
    // PulseAudio names the sound device's path "sysfs.path"; PipeWire's
    // PulseAudio service may give it only as "device.sysfs.path".
    const char* pszPath = nullptr;
    for (const char* pszKey : {"sysfs.path", "device.sysfs.path"})
        if (!pszPath && pInfo->proplist)
            pszPath = pa_proplist_gets(pInfo->proplist, pszKey);
    if (pszPath && strnlen(pszPath, kMaxPathBytes + 1) <= kMaxPathBytes)
        endpoint.sysfsPath = pszPath;
    endpoint.flow = flow;
    endpoint.channelCount = pInfo->volume.channels;
    return true;
}

bool IsMonitor(const pa_sink_info*)
{
    return false;
}
bool IsMonitor(const pa_source_info* pInfo)
{
    return pInfo->monitor_of_sink != PA_INVALID_INDEX;
}

// Filled on the main loop's thread while the requesting thread waits.
// Replies are written on the main loop's thread while the requesting thread
// waits on the main loop's lock, which both hold around every access.
template <typename Info> struct InfoListReply
{
    pa_threaded_mainloop* pMainloop;
    AudioFlow flow;
    std::vector<AudioEndpoint>* pOut;
    bool bFailed = false;

    static void OnInfo(pa_context*, const Info* pInfo, int nEol, void* pUser)
    {
        auto* pReply = static_cast<InfoListReply*>(pUser);
        if (nEol < 0)
            pReply->bFailed = true;
        if (nEol == 0 && pInfo && !IsMonitor(pInfo))
        {
            AudioEndpoint endpoint;
            if (MakeEndpoint(pInfo, pReply->flow, endpoint))
                pReply->pOut->push_back(std::move(endpoint));
        }
        if (nEol != 0)
            pa_threaded_mainloop_signal(pReply->pMainloop, 0);
    }
};

template <typename Info> struct VolumeReply
{
    pa_threaded_mainloop* pMainloop;
    bool bFound = false;
    pa_cvolume volume{};
    bool bMute = false;

    static void OnInfo(pa_context*, const Info* pInfo, int nEol, void* pUser)
    {
        auto* pReply = static_cast<VolumeReply*>(pUser);
        if (nEol == 0 && pInfo && !pReply->bFound)
        {
            pReply->bFound = true;
            pReply->volume = pInfo->volume;
            pReply->bMute = pInfo->mute != 0;
        }
        if (nEol != 0)
            pa_threaded_mainloop_signal(pReply->pMainloop, 0);
    }
};

struct SuccessReply
{
    pa_threaded_mainloop* pMainloop;
    bool bSuccess = false;

    static void OnDone(pa_context*, int nSuccess, void* pUser)
    {
        auto* pReply = static_cast<SuccessReply*>(pUser);
        pReply->bSuccess = nSuccess != 0;
        pa_threaded_mainloop_signal(pReply->pMainloop, 0);
    }
};

void OnContextState(pa_context*, void* pUser)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(pUser), 0);
}

void OnOperationState(pa_operation*, void* pUser)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(pUser), 0);
}
} // namespace

// A timer on the main loop that wakes the waiting thread when the time is up.
struct PulseAudioEndpoints::Deadline
{
    pa_threaded_mainloop* pMainloop;
    pa_time_event* pEvent = nullptr;
    std::atomic<bool> bExpired{false};

    Deadline(pa_threaded_mainloop* pLoop, pa_context* pContext, int nTimeoutMs) : pMainloop(pLoop)
    {
        pEvent = pa_context_rttime_new(pContext, pa_rtclock_now() + static_cast<pa_usec_t>(nTimeoutMs) * 1000,
                                       &Deadline::OnTime, this);
        // Without a timer nothing could end the wait, so the request is not made.
        bExpired.store(pEvent == nullptr);
    }
    ~Deadline()
    {
        if (pEvent)
            pa_threaded_mainloop_get_api(pMainloop)->time_free(pEvent);
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    static void OnTime(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* pUser)
    {
        auto* pDeadline = static_cast<Deadline*>(pUser);
        pDeadline->bExpired.store(true);
        pa_threaded_mainloop_signal(pDeadline->pMainloop, 0);
    }
};

namespace
{
// Holds the main loop's lock for one request.
class MainloopLock
{
public:
    explicit MainloopLock(pa_threaded_mainloop* pLoop) : m_pLoop(pLoop)
    {
        pa_threaded_mainloop_lock(m_pLoop);
    }
    ~MainloopLock() { pa_threaded_mainloop_unlock(m_pLoop); }
    MainloopLock(const MainloopLock&) = delete;
    MainloopLock& operator=(const MainloopLock&) = delete;

private:
    pa_threaded_mainloop* m_pLoop;
};
} // namespace

PulseAudioEndpoints::PulseAudioEndpoints(int nTimeoutMs) : m_nTimeoutMs(nTimeoutMs > 0 ? nTimeoutMs : 1)
{
    m_pMainloop = pa_threaded_mainloop_new();
    if (m_pMainloop && pa_threaded_mainloop_start(m_pMainloop) < 0)
    {
        pa_threaded_mainloop_free(m_pMainloop);
        m_pMainloop = nullptr;
    }
}

PulseAudioEndpoints::~PulseAudioEndpoints()
{
    if (!m_pMainloop)
        return;
    {
        MainloopLock lock(m_pMainloop);
        DropContextLocked();
    }
    pa_threaded_mainloop_stop(m_pMainloop);
    pa_threaded_mainloop_free(m_pMainloop);
}

void PulseAudioEndpoints::DropContextLocked()
{
    if (!m_pContext)
        return;
    pa_context_set_state_callback(m_pContext, nullptr, nullptr);
    pa_context_disconnect(m_pContext);
    pa_context_unref(m_pContext);
    m_pContext = nullptr;
}

bool PulseAudioEndpoints::ConnectLocked()
{
    if (m_pContext)
    {
        if (pa_context_get_state(m_pContext) == PA_CONTEXT_READY)
            return true;
        // The server went away or restarted: a context never recovers, make a new one.
        DropContextLocked();
    }
    pa_proplist* pProps = pa_proplist_new();
    pa_proplist_sets(pProps, PA_PROP_APPLICATION_NAME, "Framegate Utility");
    pa_proplist_sets(pProps, PA_PROP_APPLICATION_ID, "framegate-utility");
    m_pContext =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_pMainloop), "Framegate Utility", pProps);
    pa_proplist_free(pProps);
    if (!m_pContext)
        return false;
    pa_context_set_state_callback(m_pContext, &OnContextState, m_pMainloop);
    // Never start a server of our own: without one the device's report does the job.
    if (pa_context_connect(m_pContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    {
        DropContextLocked();
        return false;
    }
    Deadline deadline(m_pMainloop, m_pContext, m_nTimeoutMs);
    for (;;)
    {
        const pa_context_state_t state = pa_context_get_state(m_pContext);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state) || deadline.bExpired)
        {
            DropContextLocked();
            return false;
        }
        pa_threaded_mainloop_wait(m_pMainloop);
    }
}

bool PulseAudioEndpoints::WaitLocked(pa_operation* pOperation, Deadline& deadline)
{
    if (!pOperation)
        return false;
    pa_operation_set_state_callback(pOperation, &OnOperationState, m_pMainloop);
    while (pa_operation_get_state(pOperation) == PA_OPERATION_RUNNING && !deadline.bExpired &&
           PA_CONTEXT_IS_GOOD(pa_context_get_state(m_pContext)))
        pa_threaded_mainloop_wait(m_pMainloop);
    const bool bDone = pa_operation_get_state(pOperation) == PA_OPERATION_DONE;
    // A cancelled request never calls back, so the reply on our stack is safe to leave.
    if (!bDone)
        pa_operation_cancel(pOperation);
    pa_operation_set_state_callback(pOperation, nullptr, nullptr);
    pa_operation_unref(pOperation);
    return bDone;
}

template <typename Operation> AudioStatus PulseAudioEndpoints::Request(Operation&& operation)
{
    if (!m_pMainloop)
        return AudioStatus::Unavailable;
    std::lock_guard<std::mutex> guard(m_requestLock);
    MainloopLock lock(m_pMainloop);
    if (!ConnectLocked())
        return AudioStatus::Unavailable;
    Deadline deadline(m_pMainloop, m_pContext, m_nTimeoutMs);
    return operation(deadline);
}

AudioStatus PulseAudioEndpoints::ListEndpoints(std::vector<AudioEndpoint>& out)
{
    out.clear();
    return Request(
        [&](Deadline& deadline)
        {
            std::vector<AudioEndpoint> playback;
            std::vector<AudioEndpoint> capture;
            InfoListReply<pa_sink_info> sinks{m_pMainloop, AudioFlow::Playback, &playback};
            InfoListReply<pa_source_info> sources{m_pMainloop, AudioFlow::Capture, &capture};
            if (!WaitLocked(
                    pa_context_get_sink_info_list(m_pContext, &InfoListReply<pa_sink_info>::OnInfo, &sinks),
                    deadline) ||
                !WaitLocked(pa_context_get_source_info_list(m_pContext,
                                                            &InfoListReply<pa_source_info>::OnInfo, &sources),
                            deadline))
                return AudioStatus::Failed;
            if (sinks.bFailed || sources.bFailed)
                return AudioStatus::Failed;
            out = std::move(playback);
            out.insert(out.end(), std::make_move_iterator(capture.begin()),
                       std::make_move_iterator(capture.end()));
            return AudioStatus::Ok;
        });
}

AudioStatus PulseAudioEndpoints::ReadVolumeLocked(const AudioEndpoint& endpoint, Deadline& deadline,
                                                  pa_cvolume& volume, bool& bMute)
{
    bool bFound = false;
    if (endpoint.flow == AudioFlow::Playback)
    {
        VolumeReply<pa_sink_info> reply{m_pMainloop};
        if (!WaitLocked(pa_context_get_sink_info_by_name(m_pContext, endpoint.name.c_str(),
                                                         &VolumeReply<pa_sink_info>::OnInfo, &reply),
                        deadline))
            return AudioStatus::Failed;
        bFound = reply.bFound;
        volume = reply.volume;
        bMute = reply.bMute;
    }
    else
    {
        VolumeReply<pa_source_info> reply{m_pMainloop};
        if (!WaitLocked(pa_context_get_source_info_by_name(m_pContext, endpoint.name.c_str(),
                                                           &VolumeReply<pa_source_info>::OnInfo, &reply),
                        deadline))
            return AudioStatus::Failed;
        bFound = reply.bFound;
        volume = reply.volume;
        bMute = reply.bMute;
    }
    if (!bFound)
        return AudioStatus::NotFound;
    return pa_cvolume_valid(&volume) ? AudioStatus::Ok : AudioStatus::Failed;
}

template <typename Operation>
AudioStatus PulseAudioEndpoints::RequestVolume(const AudioEndpoint& endpoint, Operation&& operation)
{
    return Request(
        [&](Deadline& deadline)
        {
            pa_cvolume volume{};
            bool bMute = false;
            const AudioStatus status = ReadVolumeLocked(endpoint, deadline, volume, bMute);
            if (status != AudioStatus::Ok)
                return status;
            return operation(deadline, volume, bMute);
        });
}

AudioStatus PulseAudioEndpoints::GetVolume(const AudioEndpoint& endpoint, std::vector<float>& levelsDB,
                                           bool& bMute)
{
    levelsDB.clear();
    return RequestVolume(endpoint,
                         [&](Deadline&, pa_cvolume& volume, bool bServerMute)
                         {
                             bMute = bServerMute;
                             for (unsigned i = 0; i < volume.channels && i < PA_CHANNELS_MAX; ++i)
                                 levelsDB.push_back(static_cast<float>(pa_sw_volume_to_dB(volume.values[i])));
                             return AudioStatus::Ok;
                         });
}

AudioStatus PulseAudioEndpoints::SetChannelLevel(const AudioEndpoint& endpoint, int nChannel, float fLevelDB)
{
    if (!m_pMainloop)
        return AudioStatus::Unavailable;
    if (std::isnan(fLevelDB))
        return AudioStatus::Failed;
    if (nChannel < 0)
        return AudioStatus::NotFound;
    // The server sets all channels at once: read them, change the one asked for.
    return RequestVolume(
        endpoint,
        [&](Deadline& deadline, pa_cvolume& volume, bool)
        {
            if (static_cast<unsigned>(nChannel) >= volume.channels)
                return AudioStatus::NotFound;

            pa_volume_t value = pa_sw_volume_from_dB(fLevelDB);
            if (value > PA_VOLUME_MAX)
                value = PA_VOLUME_MAX;
            volume.values[nChannel] = value;

            SuccessReply reply{m_pMainloop};
            pa_operation* pOperation =
                endpoint.flow == AudioFlow::Playback
                    ? pa_context_set_sink_volume_by_name(m_pContext, endpoint.name.c_str(), &volume,
                                                         &SuccessReply::OnDone, &reply)
                    : pa_context_set_source_volume_by_name(m_pContext, endpoint.name.c_str(), &volume,
                                                           &SuccessReply::OnDone, &reply);
            if (!WaitLocked(pOperation, deadline))
                return AudioStatus::Failed;
            return reply.bSuccess ? AudioStatus::Ok : AudioStatus::Failed;
        });
}

AudioStatus PulseAudioEndpoints::SetMute(const AudioEndpoint& endpoint, bool bMute)
{
    return Request(
        [&](Deadline& deadline)
        {
            SuccessReply reply{m_pMainloop};
            pa_operation* pOperation =
                endpoint.flow == AudioFlow::Playback
                    ? pa_context_set_sink_mute_by_name(m_pContext, endpoint.name.c_str(), bMute ? 1 : 0,
                                                       &SuccessReply::OnDone, &reply)
                    : pa_context_set_source_mute_by_name(m_pContext, endpoint.name.c_str(), bMute ? 1 : 0,
                                                         &SuccessReply::OnDone, &reply);
            if (!WaitLocked(pOperation, deadline))
                return AudioStatus::Failed;
            // The server answers an unknown name with a failure, not with silence.
            return reply.bSuccess ? AudioStatus::Ok : AudioStatus::Failed;
        });
}
