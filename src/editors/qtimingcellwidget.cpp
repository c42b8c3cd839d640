/*
 * Builds one editor for the kind given and keeps the value, the valid flag and the last accepted
 * text in step with it. Setup sets the range, connects the editor and passes the first value to
 * SetValue, so it has to run before input counts. Input arrives by two paths: the editor's signals
 * reach the two slots, while the event filter watches focus and key releases. Both can end in
 * valueChanged, and the valid flag is set before that signal goes out, so a receiver may ask
 * IsValid at once.
 */
#include "editors/qtimingcellwidget.h"

#include "editors/timingmath.h"
#include "widgets/fgpalette.h"
#include "widgets/stylesheetbuilder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegExpValidator>
#include <QSpinBox>
#include <cmath>

namespace
{
constexpr int kEditorWidth = 76;
constexpr int kEditorHeight = 24;
constexpr int kUnitWidth = 52;

// The stored whole value of a shown value: rounded, halves upward.
int Rounded(double dValue)
{
    // TimingRound leaves n untouched when it refuses a value, and NaN or a value beyond int then
    // counts as 0; 59.5 gives 60.
    int n = 0;
    return TimingRound(dValue, n) ? n : 0;
}
} // namespace

QTimingCellWidget::QTimingCellWidget(int nKind, QWidget* pParent) : QWidget(pParent), m_nKind(nKind)
{
    setStyleSheet(TimingCellStyleText());
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(12, 6, 12, 6);
    pLayout->addSpacing(24);
    if (m_nKind == KIND_SPIN_BOX)
    {
        m_pSpinBox = new QSpinBox(this);
        m_pSpinBox->setFixedSize(kEditorWidth, kEditorHeight);
        SetSpinBoxStyle(m_pSpinBox);
        m_pSpinBox->installEventFilter(this);
        pLayout->addWidget(m_pSpinBox);
    }
    else if (m_nKind == KIND_LINE_EDIT)
    {
        m_pLineEdit = new QLineEdit(this);
        m_pLineEdit->setObjectName(QStringLiteral("lineedit_dialog"));
        m_pLineEdit->setFixedSize(kEditorWidth, kEditorHeight);
        // Lets through one to three digits without a leading zero, then optionally a point and up
        // to two decimals: 59.94 passes, 0.5 and 1000 do not. The range itself is checked in
        // onEditTextChanged.
        m_pLineEdit->setValidator(new QRegExpValidator(
            QRegExp(QStringLiteral("([1-9][0-9]{0,2})|([1-9][0-9]{0,2}\\.[0-9]{0,2})")), m_pLineEdit));
        // A descriptor without totals has no rate to show.
        m_pLineEdit->setPlaceholderText(QStringLiteral("N/A"));
        m_pLineEdit->installEventFilter(this);
        pLayout->addWidget(m_pLineEdit);
    }
    else
    {
        m_pValueLabel = new QLabel(this);
        m_pValueLabel->setFixedWidth(kEditorWidth);
        pLayout->addWidget(m_pValueLabel);
    }
    pLayout->addSpacing(16);
    m_pUnitLabel = new QLabel(this);
    m_pUnitLabel->setFixedWidth(kUnitWidth);
    pLayout->addWidget(m_pUnitLabel);
    pLayout->addStretch(10);
}

QWidget* QTimingCellWidget::GetEditor() const
{
    if (m_pSpinBox)
        return m_pSpinBox;
    return m_pLineEdit;
}

void QTimingCellWidget::Setup(const QVariant& value, const QString& strUnit, int nMin, int nMax)
{
    // The range has to be stored before SetValue runs below, which judges the value against it.
    m_nMin = nMin;
    m_nMax = nMax;
    const QString strTip = tr("Range: %1 ~ %2").arg(nMin).arg(nMax);
    if (m_pSpinBox)
    {
        m_pSpinBox->setToolTip(strTip);
        m_pSpinBox->setRange(nMin, nMax);
        // The unique connection lets Setup run again on the same cell without the slot being
        // called twice for one change.
        connect(m_pSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &QTimingCellWidget::onSpinValueChanged, Qt::UniqueConnection);
    }
    if (m_pLineEdit)
    {
        m_pLineEdit->setToolTip(strTip);
        // textEdited reports only the user's edits, so the setText calls in this class do not come
        // back into the slot.
        connect(m_pLineEdit, &QLineEdit::textEdited, this, &QTimingCellWidget::onEditTextChanged,
                Qt::UniqueConnection);
    }
    SetValue(value);
    m_pUnitLabel->setText(strUnit);
}

void QTimingCellWidget::SetValue(const QVariant& value)
{
    const double dValue = value.toDouble();
    if (m_pLineEdit)
    {
        // The rate keeps its fraction: a whole-number copy would change the pixel clock
        // of a custom timing as soon as any other value is edited.
        m_value = std::isfinite(dValue) ? dValue : 0.0;
        const double dShown = m_value.toDouble();
        m_bValid = dShown >= m_nMin && dShown <= m_nMax;
        // A rate of zero or less leaves the field empty, which brings up the placeholder.
        m_strLastText = dShown > 0 ? QString::number(dShown, 'f', 2) : QString();
        m_pLineEdit->setText(m_strLastText);
        return;
    }
    const int nValue = Rounded(dValue);
    m_value = nValue;
    m_bValid = nValue >= m_nMin && nValue <= m_nMax;
    if (m_pSpinBox)
    {
        // Unblocked, a clamped value would come back through onSpinValueChanged and replace the
        // real one: with a range of 1 to 100, 150 shows as 100 but is kept as 150 and not valid.
        const QSignalBlocker block(m_pSpinBox);
        m_pSpinBox->setValue(nValue); // clamped into the range; the cell stays not valid
    }
    if (m_pValueLabel)
        m_pValueLabel->setText(QString::number(nValue));
}

void QTimingCellWidget::onSpinValueChanged(int nValue)
{
    m_value = nValue;
    m_bValid = nValue >= m_nMin && nValue <= m_nMax;
    emit valueChanged(m_value);
    // Comes after the signal, so the spin box ends up with the focus even if a directly connected
    // receiver moved it.
    if (m_pSpinBox)
        m_pSpinBox->setFocus();
}

void QTimingCellWidget::onEditTextChanged(QString strText)
{
    const double dValue = strText.isEmpty() ? 0 : strText.toDouble();
    // Too large an entry is undone without a signal, and value and flag stay as they were: at a
    // maximum of 240, typing 1 after 24 puts 24 back.
    if (dValue > m_nMax)
    {
        m_pLineEdit->setText(m_strLastText);
        return;
    }
    m_value = dValue;
    // Too small an entry may be the start of a longer one, so it stays in the field and is
    // reported as not valid. The last accepted text is not replaced, and leaving the field brings
    // it back.
    if (dValue < m_nMin)
    {
        m_bValid = false;
        emit valueChanged(m_value);
        return;
    }
    m_bValid = true;
    m_strLastText = strText;
    emit valueChanged(m_value);
}

bool QTimingCellWidget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pSpinBox || pWatched == m_pLineEdit)
    {
        switch (pEvent->type())
        {
        case QEvent::FocusIn:
            emit itemFocused();
            break;
        case QEvent::KeyRelease:
            if (pWatched == m_pSpinBox)
            {
                // Judges the text as typed, which may be empty or outside the range while the spin
                // box has not taken it as its value. The kept value is not touched here, so
                // FocusOut can report it again.
                const QString strText = m_pSpinBox->cleanText();
                const int nTyped = strText.toInt();
                m_bValid = !strText.isEmpty() && nTyped >= m_nMin && nTyped <= m_nMax;
                emit valueChanged(strText.isEmpty() ? 0 : nTyped);
            }
            break;
        case QEvent::FocusOut:
            // Leaving the field shows the kept value again; it is valid only within the
            // range (a descriptor wider than the limit stays refused until changed).
            if (pWatched == m_pSpinBox)
            {
                m_bValid = m_value.toInt() >= m_nMin && m_value.toInt() <= m_nMax;
                emit valueChanged(m_value);
            }
            else if (!m_strLastText.isEmpty())
            {
                m_value = double(m_strLastText.toFloat());
                m_bValid = m_value.toDouble() >= m_nMin && m_value.toDouble() <= m_nMax;
                m_pLineEdit->setText(m_strLastText);
                emit valueChanged(m_value);
            }
            break;
        default:
            break;
        }
    }
    // Events are only watched: the base class returns false, and the editor still handles them
    // itself.
    return QWidget::eventFilter(pWatched, pEvent);
}

void QTimingCellWidget::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(this);
    painter.setPen(FgPalette::kCellLine);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(0, 0, 0, height() - 1);
    QWidget::paintEvent(pEvent);
}
