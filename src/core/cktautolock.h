#pragma once
// Holds the presenter's device lock for the whole of one device exchange
// (a read-modify-write of a setting, a list reconcile, a change of device).

#include <mutex>

class CKTAutoLock
{
public:
    explicit CKTAutoLock(std::recursive_mutex& lock) : m_lock(lock) { m_lock.lock(); }
    ~CKTAutoLock() { m_lock.unlock(); }
    CKTAutoLock(const CKTAutoLock&) = delete;
    CKTAutoLock& operator=(const CKTAutoLock&) = delete;

private:
    std::recursive_mutex& m_lock;
};
