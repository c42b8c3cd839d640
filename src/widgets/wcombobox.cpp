#include "widgets/wcombobox.h"

#include "widgets/wpagebase.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

WComboBox::WComboBox(QWidget* pParent) : QComboBox(pParent)
{
    ZeroFocusItem(&m_focusItem);
    // Fusion, Qt's style on Linux, draws the drop-down rows with a menu-style
    // delegate that ignores the style sheet's item rules (light grey on light
    // grey); a styled delegate draws them as the combo box style says: dark
    // 28-pixel rows, blue selection.
    setItemDelegate(new QStyledItemDelegate(this));
}

void WComboBox::SetFocusItem(const FocusItem* pItem)
{
    if (pItem)
        m_focusItem = *pItem;
}

void WComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The pointer was over the drop-down, a window of its own, so Qt never tells the list
    // that the pointer has left it: it would keep its blue hover border, a look of focus,
    // until the pointer passes over it again. It is taken as not hovered; a pointer that
    // does rest on it enters it again with its next move.
    if (testAttribute(Qt::WA_UnderMouse))
    {
        setAttribute(Qt::WA_UnderMouse, false);
        update();
    }
}

void WComboBox::focusInEvent(QFocusEvent* pEvent)
{
    if (!m_focusItem.page)
        return;
    m_focusItem.page->SyncFocusItem(&m_focusItem);
    QComboBox::focusInEvent(pEvent);
    update();
}

void WComboBox::keyPressEvent(QKeyEvent* pEvent)
{
    WPageBase* pPage = m_focusItem.page;
    FocusItem* q = pPage ? pPage->GetCurrentFocusItem() : nullptr;
    if (m_focusItem.type != FOCUS_TYPE_NONE && q)
    {
        FocusItem* r = nullptr;
        FocusItem* s = nullptr;
        FindGroupEnds(q, r, s);
        // The only operable member of its group takes no key at all.
        if (r == s)
            return;
    }
    QComboBox::keyPressEvent(pEvent);
}
