#pragma once
// A listener's registration with a presenter, held as a member of the listener:
// Attach registers it, and the registration ends with Detach or at the latest
// when the member goes, so no listener is ever called after it is gone. Declare
// it as the listener's last member: it then goes before anything the listener's
// operations use. Safe when the presenter has stopped, or is gone, first.

#include <memory>

class CNotifyRegistry;
class FramegatePresenter;
class IFramegateNotify;

class CScopedNotify
{
public:
    // Registers nothing yet: the listener attaches once it can take calls.
    CScopedNotify(FramegatePresenter& presenter, IFramegateNotify* pNotify);
    ~CScopedNotify();
    CScopedNotify(const CScopedNotify&) = delete;
    CScopedNotify& operator=(const CScopedNotify&) = delete;

    // Registers the listener, last in the calling order; never twice.
    void Attach();
    // Ends the registration; once it returns, no call reaches the listener.
    void Detach();
    bool IsAttached() const { return m_bAttached; }

private:
    std::shared_ptr<CNotifyRegistry> m_pRegistry;
    IFramegateNotify* m_pNotify;
    bool m_bAttached = false;
};
