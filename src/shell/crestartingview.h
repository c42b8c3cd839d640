#pragma once
// What the window shows of a current device that restarts because the program asked it
// to: while it is away, its name stays and its pages are greyed, no other device shown;
// when it has not come back in time, a notice says so (the title bar then shows another
// device). The title bar asks it first whenever the current device came or went.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class QWrapperMsgBox;

class CRestartingView : public QObject
{
    Q_OBJECT
public:
    // pParent (the title bar) owns it; the notice is shown on pWindow's top level.
    explicit CRestartingView(QWidget* pParent);

    // The current device came or went: true while the device that restarts is awaited,
    // and the window is to stay as it is (strShown: the device's name shown now). False
    // otherwise; the notice is shown first when the awaited device did not come back.
    bool Follow(const QString& strShown);

    // The notice while it is shown, else null.
    QWrapperMsgBox* GetNotice() const { return m_pNotice; }

signals:
    // True while the current device is away restarting: its pages are greyed.
    void restarting(bool bAway);

private:
    QWidget* m_pParent;
    bool m_bAway = false;
    QString m_strDevice; // the device awaited, as the window named it
    QPointer<QWrapperMsgBox> m_pNotice;
};
