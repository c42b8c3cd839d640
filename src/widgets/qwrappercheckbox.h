#pragma once
// A check box followed by a flat caption button; clicking the caption toggles
// the box.

#include <QColor>
#include <QWidget>

class QPushButton;
class WCheckBox;

class QWrapperCheckBox : public QWidget
{
    Q_OBJECT
public:
    QWrapperCheckBox(const QString& strText, bool bTextLeft, QColor textColor, QColor background, int nMargin,
                     QWidget* pParent = nullptr);

    bool IsChecked() const;
    void SetChecked(bool bChecked);
    QString GetText() const;
    WCheckBox* GetCheckBox() const { return m_pCheckBox; }
    QPushButton* GetTextButton() const { return m_pTextButton; }

    static QString BoxStyleText(int nMargin);
    static QString CaptionStyleText(const QColor& textColor, const QColor& background, bool bTextLeft);

signals:
    void clicked();

public slots:
    void OnButtonClicked();

private:
    WCheckBox* m_pCheckBox;
    QPushButton* m_pTextButton;
};
