#pragma once
// The control pipe of one simulated USB device. The host sends the control transfers
// to a device's endpoint 0 one at a time, so an exchange waits until every exchange
// that came to the device before it has ended, its link's delay included; exchanges
// with other devices do not wait for it. Each exchange takes a ticket on arrival, so
// they reach the device in the order they came.

#include <condition_variable>
#include <cstdint>
#include <mutex>

class SimControlPipe
{
public:
    // Holds the pipe from its making (which waits for the exchange's turn) to its end.
    class Turn
    {
    public:
        explicit Turn(SimControlPipe& pipe);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        SimControlPipe& m_pipe;
    };

private:
    std::mutex m_lock;
    std::condition_variable m_turnPassed;
    uint64_t m_nNextTicket = 0; // under m_lock
    uint64_t m_nServing = 0;    // under m_lock: the ticket that holds the pipe
};
