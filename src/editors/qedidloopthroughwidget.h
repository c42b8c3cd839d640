#pragma once
// The EDID of the display on the device's HDMI loop-through output, on the HDMI page:
// a hex view, or "N/A" when no display answers, saved to a file by "Export...".

#include <QString>
#include <QWidget>

class QTextEdit;
class WPushButton;

class QEDIDLoopThroughWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QEDIDLoopThroughWidget(QWidget* pParent = nullptr);

    void Reload();
    QString GetReportRows();

    QTextEdit* GetPane() const { return m_pPane; }
    WPushButton* GetExportButton() const { return m_pExportButton; }

private slots:
    void OnEDIDExport();

private:
    QTextEdit* m_pPane = nullptr;
    WPushButton* m_pExportButton = nullptr;
};
