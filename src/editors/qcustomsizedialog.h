#pragma once
// "Custom Resolution": asks for an image size within the device's largest capture
// size (width a multiple of 4, height even) that the image-size chooser does not
// offer yet.

#include "editors/listoption.h"
#include "widgets/qcustomdialog.h"

#include <QVector>

class QLabel;
class QLineEdit;
class WPushButton;

class QCustomSizeDialog : public QCustomDialog
{
    Q_OBJECT
public:
    QCustomSizeDialog(const QVector<ListOption>& vecOptions, QWidget* pParent = nullptr);

    void GetSize(int* pWidth, int* pHeight) const;
    bool IsSizeExisting(int nWidth, int nHeight) const;

    QLineEdit* GetWidthEdit() const { return m_pWidthEdit; }
    QLineEdit* GetHeightEdit() const { return m_pHeightEdit; }
    QLabel* GetMessageLabel() const { return m_pMessageLabel; }
    WPushButton* GetOkButton() const { return m_pOkBtn; }
    int GetMaxWidth() const { return m_nMaxWidth; }
    int GetMaxHeight() const { return m_nMaxHeight; }

public slots:
    void OnOkBtnClicked();
    void OnCancelBtnClicked();
    void OnTextChanged(QString strText);
    void OnCurrentDeviceLost2() override;

private:
    QLineEdit* m_pWidthEdit = nullptr;
    QLineEdit* m_pHeightEdit = nullptr;
    QLabel* m_pMessageLabel = nullptr;
    WPushButton* m_pOkBtn = nullptr;
    WPushButton* m_pCancelBtn = nullptr;
    int m_nMaxWidth = 2048;
    int m_nMaxHeight = 2048;
    QVector<ListOption> m_vecOptions;
};
