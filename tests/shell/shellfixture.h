#pragma once
// A running shell over simulated devices: the presenter fed by SimHidBackend,
// the main window published as the program does, and a watcher that answers
// the program's message boxes as a user would.

#include "shell/framegateutility.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/wpushbutton.h"
#include "sim/simhidbackend.h"

#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

// What a user does with a message box.
enum class Answer
{
    Ok,     // the OK button (result 1)
    Cancel, // the Cancel button (result 2)
    Escape, // Esc: closed without a button (result 0)
};

struct SeenBox
{
    QString strText;
    QString strObjectName;
    QString strOk;
    QString strCancel;
    int nWidth = 0;
    int nHeight = 0;
};

class BoxWatcher : public QObject
{
    Q_OBJECT
public:
    BoxWatcher()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &BoxWatcher::Tick);
        m_timer.start();
    }
    // Answers for the boxes to come, in order; a box without an answer gets Escape.
    void Queue(std::initializer_list<Answer> answers)
    {
        for (Answer a : answers)
            m_answers << a;
    }
    QList<SeenBox> m_seen;
    void Clear()
    {
        m_seen.clear();
        m_answers.clear();
    }

private:
    void Tick()
    {
        auto* pBox = qobject_cast<QWrapperMsgBox*>(QApplication::activeModalWidget());
        if (!pBox || !pBox->isVisible() || pBox == m_pLast)
            return;
        m_pLast = pBox;
        SeenBox seen;
        seen.strText = pBox->GetText();
        seen.strObjectName = pBox->objectName();
        seen.nWidth = pBox->width();
        seen.nHeight = pBox->height();
        if (pBox->GetOkButton())
            seen.strOk = pBox->GetOkButton()->text();
        if (pBox->GetCancelButton())
            seen.strCancel = pBox->GetCancelButton()->text();
        m_seen << seen;
        const Answer answer = m_answers.isEmpty() ? Answer::Escape : m_answers.takeFirst();
        QPointer<QWrapperMsgBox> pGuard(pBox);
        QTimer::singleShot(0, pBox,
                           [pGuard, answer]()
                           {
                               if (!pGuard)
                                   return;
                               if (answer == Answer::Ok)
                                   pGuard->OnOKClicked();
                               else if (answer == Answer::Cancel)
                                   pGuard->OnCancelClicked();
                               else
                                   pGuard->reject();
                           });
    }

    QTimer m_timer;
    QList<Answer> m_answers;
    QPointer<QWrapperMsgBox> m_pLast;
};
