#pragma once
// A one-line label whose text gets smaller, down to a least pixel size, until it fits
// the width its layout gives it; the label's own size never widens the layout. For
// captions over columns of a fixed width (a long word, a long translation).

#include <QLabel>

class QFitLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QFitLabel(const QString& strText, QWidget* pParent = nullptr);

    // The largest pixel size from nPixelSize down to nMinPixelSize at which strText,
    // in that font, is at most nWidth pixels wide; nMinPixelSize when none is.
    static int FittingPixelSize(QFont font, const QString& strText, int nWidth, int nPixelSize,
                                int nMinPixelSize);

    static constexpr int MIN_PIXEL_SIZE = 10;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    int m_nPixelSize; // the size the text has when there is room
};
