#pragma once
// Tells the user, once each time it happens, that the current device stopped
// answering: a notice that leaves the window free (no other window waits for it),
// and closes by itself when the device answers again. It then asks its owner to
// show what the device holds. It follows the current device: after a switch it is
// told again for the new one when that one is silent too, and closes otherwise, so
// it always names the device that does not answer.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"
#include "widgets/qwrappermsgbox.h"

#include <QObject>
#include <QPointer>
#include <memory>

class FramegateDevice;
class QWidget;

class CNotAnsweringNotice : public QObject, public IFramegateNotify
{
    Q_OBJECT
public:
    // pWindow (the main window) owns it and is the parent of the notice.
    explicit CNotAnsweringNotice(QWidget* pWindow);
    ~CNotAnsweringNotice() override;

    // Called on the device-list thread: only emits.
    void OnDeviceAnswering(bool bAnswering) override;

    // The notice while it is shown, else null.
    QWrapperMsgBox* GetNotice() const { return m_pBox; }

public slots:
    // Another device became current, or none is.
    void OnCurrentDeviceChanged();

signals:
    void answeringChanged(bool bAnswering);
    // The current device answers again: the pages are to be read from it anew.
    void deviceAnswersAgain();

private:
    void OnAnsweringChanged(bool bAnswering);
    // Shows the notice for the current device when it does not answer; a notice for
    // another device is closed first.
    void Tell();
    void Close();

    QWidget* m_pWindow;
    QPointer<QWrapperMsgBox> m_pBox;
    std::weak_ptr<FramegateDevice> m_pTold; // the device the notice shown names
    CScopedNotify m_notify;                 // last: it ends the registration before the rest goes
};
