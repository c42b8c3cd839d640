#pragma once
// "Custom Frame Rate": asks for a rate between 5 and the product's highest rate,
// at most two decimals, that the frame-rate chooser does not offer yet.

#include "editors/listoption.h"
#include "widgets/qcustomdialog.h"

#include <QVector>

class QLabel;
class QLineEdit;
class WPushButton;

class QCustomFpsDialog : public QCustomDialog
{
    Q_OBJECT
public:
    QCustomFpsDialog(const QVector<ListOption>& vecOptions, QWidget* pParent = nullptr);

    // The typed rate as an interval in 100 ns, rounded half up.
    int GetFrameInterval() const;
    // True when a rate within 0.005 of dRate is offered already.
    bool IsRateExisting(double dRate) const;

    QLineEdit* GetEdit() const { return m_pEdit; }
    QLabel* GetDurationLabel() const { return m_pDurationLabel; }
    QLabel* GetMessageLabel() const { return m_pMessageLabel; }
    WPushButton* GetOkButton() const { return m_pOkBtn; }

    // The highest rate the dialog accepts: 240 on Rev3 products, else 120; set by
    // every construction.

public slots:
    void OnCurrentDeviceLost2() override;

private slots:
    void OnOkBtnClicked();
    void OnCancelBtnClicked();
    void OnTextChanged(QString strText);

private:
    double TypedRate() const;
    static QString DurationText(double dRate);

    QLineEdit* m_pEdit = nullptr;
    QLabel* m_pDurationLabel = nullptr;
    QLabel* m_pMessageLabel = nullptr;
    WPushButton* m_pOkBtn = nullptr;
    WPushButton* m_pCancelBtn = nullptr;
    QVector<ListOption> m_vecOptions;

    static int s_nMaxFrameRate;
};
