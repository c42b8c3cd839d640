#pragma once
// One hand-off of a program package to the system (CInstallerHandOff::Start) run on a thread
// of its own, since it waits for the desktop's answers (up to 10 s for the opener); the
// window goes on meanwhile and hears the outcome as a signal on its own thread.

#include "shell/cinstallerhandoff.h"

#include <QObject>
#include <QString>

#include <memory>

class CHandOffRun : public QObject
{
    Q_OBJECT
public:
    explicit CHandOffRun(QObject* pParent = nullptr);
    // The thread, should it still run, no longer reports to this object.
    ~CHandOffRun() override;

    // Starts the hand-off; false while one still runs.
    bool Start(const QString& strPath, const QString& strFolder, CInstallerHandOff::ProgramOrigin origin);
    bool IsRunning() const { return m_bRunning; }

signals:
    // strKept: where the package is now; strError: why it was not handed over.
    void finished(CInstallerHandOff::Outcome outcome, const QString& strKept, const QString& strError);

private:
    struct Link;
    std::shared_ptr<Link> m_pLink;
    bool m_bRunning = false;
};
