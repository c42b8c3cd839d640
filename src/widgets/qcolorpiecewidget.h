#pragma once
// Titled, framed panel that groups controls on the pages: a bold title, a
// separator line under it and the content below.

#include <QColor>
#include <QWidget>

class QLabel;
class QLayout;

class QColorPieceWidget : public QWidget
{
public:
    QColorPieceWidget(const QString& strTitle, QLayout* pContent, QWidget* pParent = nullptr);

    void SetTitleColor(QColor colour, bool bUseDefault);
    QLabel* GetTitleLabel() const { return m_pTitleLabel; }

    static QString TitleStyleText(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QLabel* m_pTitleLabel;
};
