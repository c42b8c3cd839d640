#pragma once
// The release notes of the firmware package the last check found.

#include "widgets/qcustomdialog.h"

class QTextEdit;

class WFirmwareInfoDlg : public QCustomDialog
{
    Q_OBJECT
public:
    WFirmwareInfoDlg(const QString& strReleaseNotes, QWidget* pParent = nullptr);

public slots:
    void OnCurrentDeviceLost2() override;

private:
    void SetReleaseNotes(const QString& strNotes);

    QString m_strReleaseNotes;
    QTextEdit* m_pView = nullptr;
};
