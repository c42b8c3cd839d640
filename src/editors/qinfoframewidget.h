#pragma once
// One HDMI InfoFrame on the HDMI page, as the page decoded it: type, version, length,
// checksum and data, or "  N/A" while the source sends none.

#include <QStringList>
#include <QWidget>

class QTextEdit;

class QInfoFrameWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QInfoFrameWidget(QWidget* pParent = nullptr);

    // With bValid, fields holds type, version, length, checksum and data; fewer than
    // five texts show as "  N/A" too.
    void ShowInfoFrame(bool bValid, const QStringList& fields);
    QTextEdit* GetPane() const { return m_pPane; }

private:
    QTextEdit* m_pPane = nullptr;
};
