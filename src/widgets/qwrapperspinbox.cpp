#include "widgets/qwrapperspinbox.h"

#include "widgets/wpagebase.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

QWrapperSpinBox::QWrapperSpinBox(QWidget* pParent) : QSpinBox(pParent)
{
    ZeroFocusItem(&m_focusItem);
    installEventFilter(this);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit()->setReadOnly(true);
    connect(lineEdit(), &QLineEdit::selectionChanged, this, &QWrapperSpinBox::OnSelectionChanged);
}

void QWrapperSpinBox::SetFocusItem(const FocusItem* pItem)
{
    if (pItem)
        m_focusItem = *pItem;
}

void QWrapperSpinBox::OnSelectionChanged()
{
    lineEdit()->setSelection(0, 0);
}

bool QWrapperSpinBox::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == this)
    {
        if (pEvent->type() == QEvent::KeyPress)
        {
            const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
            if (nKey == Qt::Key_Up || nKey == Qt::Key_Down)
            {
                // In 64 bits: a step past the ends of int must not wrap round.
                const long long llStep =
                    (nKey == Qt::Key_Up) ? singleStep() : -static_cast<long long>(singleStep());
                setValue(static_cast<int>(std::clamp<long long>(value() + llStep, minimum(), maximum())));
                return true;
            }
        }
        else if (pEvent->type() == QEvent::InputMethod || pEvent->type() == QEvent::InputMethodQuery)
        {
            return pEvent->type() == QEvent::InputMethod;
        }
    }
    return QSpinBox::eventFilter(pWatched, pEvent);
}

void QWrapperSpinBox::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        emit sigSpinMousePress();
    QSpinBox::mousePressEvent(pEvent);
}

void QWrapperSpinBox::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        emit sigSpinMouseRelease();
    QSpinBox::mouseReleaseEvent(pEvent);
}

void QWrapperSpinBox::focusInEvent(QFocusEvent* pEvent)
{
    if (!m_focusItem.page)
        return;
    m_focusItem.page->SyncFocusItem(&m_focusItem);
    QSpinBox::focusInEvent(pEvent);
    update();
}
