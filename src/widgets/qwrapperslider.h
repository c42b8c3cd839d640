#pragma once
// Fader: a QCustomSlider with, in its full form, a tick scale and a value label
// on a rounded dark panel; the slider-only form is a bare slider.

#include <QWidget>

class QCustomSlider;
class QLabel;
class QScaleLine;

class QWrapperSlider : public QWidget
{
    Q_OBJECT
public:
    QWrapperSlider(int nScaleBottom, int nScaleTop, Qt::Orientation orientation, QWidget* pParent = nullptr);
    explicit QWrapperSlider(Qt::Orientation orientation);

    void SetValue(int nValue);
    void SetValueText(const QString& strText);
    void SetRange(int nMin, int nMax);
    void SetPageStep(int nStep);
    int GetValue() const;
    int GetMinimum() const;
    int GetMaximum() const;
    QCustomSlider* GetSlider() const { return m_pSlider; }
    QScaleLine* GetScaleLine() const { return m_pScaleLine; }
    QLabel* GetValueLabel() const { return m_pValueLabel; }

signals:
    void valueChanged(int nValue);
    void sliderPressed();
    void sliderMoved(int nValue);
    void sliderReleased();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void Forward();

    QScaleLine* m_pScaleLine = nullptr;
    QCustomSlider* m_pSlider = nullptr;
    QLabel* m_pValueLabel = nullptr;
};
