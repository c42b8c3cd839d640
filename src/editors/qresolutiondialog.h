#pragma once
// Asks for a custom resolution: width and height from 128 to 4096, refusing one the
// device holds as its panel last read it (unless it is the one being modified); the
// panel's write checks the device's list again.

#include "widgets/qcustomdialog.h"

#include <QSize>
#include <QVector>

class QLabel;
class QLineEdit;
class WPushButton;

class QResolutionDialog : public QCustomDialog
{
    Q_OBJECT
public:
    static constexpr int MIN_SIZE = 128;
    static constexpr int MAX_SIZE = 4096;

    QResolutionDialog(int nWidth, int nHeight, QWidget* pParent = nullptr); // modify
    explicit QResolutionDialog(QWidget* pParent = nullptr);                 // add

    void GetResolution(int& nWidth, int& nHeight) const;
    // The resolutions the device holds, as its panel shows them.
    void SetHeld(const QVector<QSize>& held) { m_held = held; }
    bool ResolutionExists(int nWidth, int nHeight) const;

    QLineEdit* GetWidthEdit() const { return m_pWidthEdit; }
    QLineEdit* GetHeightEdit() const { return m_pHeightEdit; }
    QLabel* GetErrorLabel() const { return m_pErrorLabel; }
    WPushButton* GetOkButton() const { return m_pOkButton; }

public slots:
    void OnCloseDialog();
    void OnOkBtnClicked();
    void OnCancelBtnClicked();
    void OnTextChanged(QString strText);
    void OnCurrentDeviceLost2() override;

private:
    QWidget* BuildContent(bool bModify);

    QLineEdit* m_pWidthEdit = nullptr;
    QLineEdit* m_pHeightEdit = nullptr;
    QLabel* m_pErrorLabel = nullptr;
    WPushButton* m_pOkButton = nullptr;
    WPushButton* m_pCancelButton = nullptr;
    int m_nOpeningWidth = 0;
    int m_nOpeningHeight = 0;
    QVector<QSize> m_held;
};
