#pragma once
// Sub-tab container of the pages: a centred row of checkable tab buttons over a
// stack of pages, on a framed dark panel.

#include <QWidget>
#include <memory>
#include <vector>

class QHBoxLayout;
class QStackedLayout;
class QVBoxLayout;
class WPushButton;

class QWrapperStack : public QWidget
{
    Q_OBJECT
public:
    explicit QWrapperStack(QWidget* pParent = nullptr);
    ~QWrapperStack() override;

    void AddTab(QWidget* pPage, const QString& strText, int nWidth, bool bFirst, bool bLast);
    void BuildLayout();
    // Puts pPage in the place of the page pOld on the same tab (shown if that tab is
    // current); pOld leaves the stack but keeps its parent. False when pOld is no page.
    bool ReplacePage(QWidget* pOld, QWidget* pPage);
    void ClearTabs();
    void SetCurrentIndex(int nIndex);
    int GetCurrentIndex() const { return m_nCurrentIndex; }
    int GetCount() const { return static_cast<int>(m_tabButtons.size()); }
    WPushButton* GetTabButton(int nIndex) const;

signals:
    void sigIndexChanged(int nIndex);

public slots:
    void OnButtonClicked();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void CheckOnly(int nIndex);
    void FitCaptions();

    QVBoxLayout* m_pMainLayout;
    QHBoxLayout* m_pButtonLayout;
    QStackedLayout* m_pPageLayout;
    // The layouts belong to the container only once BuildLayout installs them.
    std::unique_ptr<QVBoxLayout> m_pendingMainLayout;
    std::unique_ptr<QHBoxLayout> m_pendingButtonLayout;
    std::unique_ptr<QStackedLayout> m_pendingPageLayout;
    std::vector<WPushButton*> m_tabButtons;
    std::vector<QWidget*> m_pages;
    int m_nCurrentIndex = -1;
};
