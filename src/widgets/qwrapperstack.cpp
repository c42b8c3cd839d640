#include "widgets/qwrapperstack.h"

#include "widgets/fgpalette.h"
#include "widgets/qfitlabel.h"
#include "widgets/wpushbutton.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

QWrapperStack::QWrapperStack(QWidget* pParent)
    : QWidget(pParent), m_pMainLayout(new QVBoxLayout), m_pButtonLayout(new QHBoxLayout),
      m_pPageLayout(new QStackedLayout)
{
    m_pMainLayout->setContentsMargins(16, 0, 16, 0);
    m_pMainLayout->setSpacing(0);
    m_pButtonLayout->setSpacing(0);
    m_pButtonLayout->setAlignment(Qt::AlignHCenter);
    m_pButtonLayout->setContentsMargins(16, 0, 16, 0);
    m_pPageLayout->setContentsMargins(0, 0, 0, 0);
    m_pPageLayout->setSpacing(0);
    m_pPageLayout->setStackingMode(QStackedLayout::StackOne);
    m_pendingMainLayout.reset(m_pMainLayout);
    m_pendingButtonLayout.reset(m_pButtonLayout);
    m_pendingPageLayout.reset(m_pPageLayout);
}

QWrapperStack::~QWrapperStack() = default;

void QWrapperStack::AddTab(QWidget* pPage, const QString& strText, int nWidth, bool bFirst, bool bLast)
{
    if (!pPage)
        return;
    auto* pButton = new WPushButton(strText, this);
    if (bFirst && bLast)
        pButton->setObjectName(QStringLiteral("btn_tab_only"));
    else if (bFirst)
        pButton->setObjectName(QStringLiteral("btn_tab_first"));
    else if (bLast)
        pButton->setObjectName(QStringLiteral("btn_tab_last"));
    else
        pButton->setObjectName(QStringLiteral("btn_tab_middle"));
    pButton->SetTabButton(true);
    pButton->setFixedHeight(FgSizes::kTabHeight);
    pButton->setMaximumWidth(188);
    pButton->setFixedWidth(nWidth);
    pButton->setCheckable(true);
    pButton->setChecked(false);
    pButton->setAutoExclusive(true);
    connect(pButton, &QPushButton::pressed, this, &QWrapperStack::OnButtonClicked);
    m_pButtonLayout->addWidget(pButton, 1);
    m_tabButtons.push_back(pButton);

    // A page made inside the stack stays where it is: setting the parent it has again
    // still works the looks of all its widgets out anew.
    if (pPage->parentWidget() != this)
        pPage->setParent(this);
    m_pPageLayout->addWidget(pPage);
    m_pages.push_back(pPage);
}

void QWrapperStack::BuildLayout()
{
    // A page that rebuilds its tabs calls this again: the layouts stay.
    if (m_pendingMainLayout)
    {
        auto* pRow = new QWidget(this);
        pRow->setStyleSheet(QStringLiteral("QWidget{outline: none;}"));
        pRow->setLayout(m_pendingButtonLayout.release());
        m_pMainLayout->addWidget(pRow);
        m_pMainLayout->addSpacing(24);
        m_pMainLayout->addLayout(m_pendingPageLayout.release());
        setLayout(m_pendingMainLayout.release());
    }
    FitCaptions();
    m_nCurrentIndex = 0;
    if (!m_pages.empty())
        m_pPageLayout->setCurrentIndex(0);
    CheckOnly(0);
}

bool QWrapperStack::ReplacePage(QWidget* pOld, QWidget* pPage)
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), pOld);
    if (!pPage || it == m_pages.end())
        return false;
    if (pPage->parentWidget() != this)
        pPage->setParent(this);
    m_pPageLayout->insertWidget(static_cast<int>(it - m_pages.begin()), pPage);
    m_pPageLayout->removeWidget(pOld);
    pOld->hide();
    *it = pPage;
    if (m_nCurrentIndex >= 0 && m_nCurrentIndex < static_cast<int>(m_pages.size()))
        m_pPageLayout->setCurrentWidget(m_pages[m_nCurrentIndex]);
    return true;
}

void QWrapperStack::FitCaptions()
{
    // Each caption stays inside its tab's 6-pixel border: when one would touch it, the
    // whole row takes the smaller font that fits them all, so the row keeps one size.
    constexpr int kBorders = 2 * 6 + 4;
    if (m_tabButtons.empty())
        return;
    const QFont font = m_tabButtons.front()->font();
    const int nPixelSize = QFontInfo(font).pixelSize();
    int nFitting = nPixelSize;
    for (WPushButton* pButton : m_tabButtons)
        nFitting = std::min(nFitting, QFitLabel::FittingPixelSize(font, pButton->text(),
                                                                  pButton->minimumWidth() - kBorders,
                                                                  nPixelSize, QFitLabel::MIN_PIXEL_SIZE));
    if (nFitting == nPixelSize)
        return;
    QFont fitted = font;
    fitted.setPixelSize(nFitting);
    for (WPushButton* pButton : m_tabButtons)
        pButton->setFont(fitted);
}

void QWrapperStack::CheckOnly(int nIndex)
{
    // Auto-exclusive buttons refuse to uncheck the checked one directly.
    for (size_t i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setAutoExclusive(false);
    for (size_t i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setChecked(static_cast<int>(i) == nIndex);
    for (size_t i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setAutoExclusive(true);
}

void QWrapperStack::ClearTabs()
{
    for (WPushButton* pButton : m_tabButtons)
    {
        // The button may be the sender of the signal that got here, so it goes
        // later; it keeps its parent, which frees it if no event loop runs again.
        m_pButtonLayout->removeWidget(pButton);
        pButton->setAutoExclusive(false);
        pButton->hide();
        pButton->deleteLater();
    }
    for (QWidget* pPage : m_pages)
        m_pPageLayout->removeWidget(pPage);
    m_tabButtons.clear();
    m_pages.clear();
    m_nCurrentIndex = -1;
}

void QWrapperStack::SetCurrentIndex(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_pages.size()))
        return;
    m_nCurrentIndex = nIndex;
    m_pPageLayout->setCurrentWidget(m_pages[nIndex]);
    CheckOnly(nIndex);
}

WPushButton* QWrapperStack::GetTabButton(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_tabButtons[nIndex];
}

void QWrapperStack::OnButtonClicked()
{
    auto* pButton = qobject_cast<QPushButton*>(sender());
    if (!pButton || m_tabButtons.empty())
        return;
    int nIndex = -1;
    for (size_t i = 0; i < m_tabButtons.size(); ++i)
        if (m_tabButtons[i] == pButton)
            nIndex = static_cast<int>(i);
    if (nIndex < 0 || pButton->isChecked())
        return;
    m_nCurrentIndex = nIndex;
    if (nIndex < static_cast<int>(m_pages.size()))
        m_pPageLayout->setCurrentWidget(m_pages[nIndex]);
    CheckOnly(nIndex);
    update();
    emit sigIndexChanged(nIndex);
}

void QWrapperStack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(FgPalette::kPanel);
    painter.setPen(QPen(FgPalette::kTabFrame, 1));
    painter.drawRoundedRect(QRect(0, 16, width(), height() - 16), 0, 0);
}
