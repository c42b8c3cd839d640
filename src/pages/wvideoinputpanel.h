#pragma once
// The Video page's INPUT panel: the overrides of how the device reads the input signal
// (aspect ratio, colour format, quantization; reports 19 to 21). An unchecked override is
// automatic and shows, disabled, what the signal gives, or 16:9 and the first items
// without a locked signal.

#include "core/cdevicewriter.h"
#include "widgets/qcolorpiecewidget.h"

#include <QList>

#include <cstdint>

class QGridLayout;
class QWrapperCheckBox;
class QWrapperSpinBox;
class WComboBox;
struct InputAspectRatio;
struct InputColorFormat;
struct InputQuantization;
struct VideoSignalStatus;

class WVideoInputPanel : public QColorPieceWidget
{
    Q_OBJECT
public:
    explicit WVideoInputPanel(QWidget* pParent = nullptr);

    struct Controls
    {
        QWrapperCheckBox* pInAspect;
        QWrapperSpinBox* pInAspectX;
        QWrapperSpinBox* pInAspectY;
        QWrapperCheckBox* pInColor;
        WComboBox* pInColorList;
        QWrapperCheckBox* pInQuant;
        WComboBox* pInQuantList;
    };
    const Controls& GetControls() const { return m_c; }
    // The controls in the order of the page's focus ring.
    QList<QWidget*> FocusOrder() const;

    // Shows what the device holds; reads only.
    void Reload();

    // The panel's rows of the HTML report, from what the report read.
    static QString ReportRows(const VideoSignalStatus& signal, const InputAspectRatio& aspect,
                              const InputColorFormat& colour, const InputQuantization& quant);

signals:
    void sigSpinMousePress();
    void sigSpinMouseRelease();

private:
    WVideoInputPanel(QGridLayout* pGrid, QWidget* pParent);
    void Build(QGridLayout* pGrid);
    void OnAspectClicked();
    // bColour: the colour format row, else the quantization row.
    void OnListOverrideClicked(bool bColour);
    void OnAspectSpinChanged(bool bX, int nValue);
    void OnColourListChanged(int nIndex);
    void OnQuantListChanged(int nIndex);
    // The panel reads the device again (queued to its request thread) and shows it.
    void ReadAgain();
    // A write's outcome: marked when done, the panel read again when not taken.
    void TakeOutcome(CDeviceWriter::Outcome outcome, const char* pszWhat);
    // A box's write the device did not take, or may not have: the box goes back and the
    // panel reads the device again.
    void TakeBack(QWrapperCheckBox* pBox, bool bChecked);

    Controls m_c{};
    CDeviceWriter m_writer;
};
