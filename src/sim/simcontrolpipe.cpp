#include "sim/simcontrolpipe.h"

SimControlPipe::Turn::Turn(SimControlPipe& pipe) : m_pipe(pipe)
{
    std::unique_lock<std::mutex> guard(m_pipe.m_lock);
    const uint64_t nTicket = m_pipe.m_nNextTicket++;
    m_pipe.m_turnPassed.wait(guard, [&] { return m_pipe.m_nServing == nTicket; });
}

SimControlPipe::Turn::~Turn()
{
    bool bQueued = false;
    {
        std::lock_guard<std::mutex> guard(m_pipe.m_lock);
        ++m_pipe.m_nServing;
        bQueued = m_pipe.m_nNextTicket != m_pipe.m_nServing;
    }
    // Woken with the lock free, so that the next exchange does not wake only to wait
    // for it; nobody to wake when the pipe is idle.
    if (bQueued)
        m_pipe.m_turnPassed.notify_all();
}
