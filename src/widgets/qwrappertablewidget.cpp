#include "widgets/qwrappertablewidget.h"

#include "widgets/fgpalette.h"
#include "widgets/qcelllabel.h"
#include "widgets/qtablewidgetwrapper.h"
#include "widgets/richtext.h"
#include "widgets/sharedlook.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"
#include "widgets/imageformatplugins.h"

#include <QDebug>
#include <algorithm>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextStream>
#include <QVBoxLayout>

namespace
{
const int OPT_ROW = 3;
const int OPT_COLUMN = 1;
// The place of the spring in the option row's layout, after the version.
const int kOptSpacerIndex = 1;

const QColor kLightGrey = FgPalette::kTextBright;
const QColor kBlue = FgPalette::kAccent;
const QColor kRed = FgPalette::kError;

} // namespace

QString QWrapperTableWidget::CellLabelStyleText()
{
    return ::TableCellLabelStyleText();
}

QString QWrapperTableWidget::CellLabelStyleText(bool bNameColumn, bool bLastRow)
{
    return ::TableCellLabelStyleText(bNameColumn, bLastRow);
}

QWrapperTableWidget::QWrapperTableWidget(bool bNoOptRow, int nHeaderHeight, int nTableHeight, int nRowHeight,
                                         QStringList names, int nMargin, QWidget* pParent)
    : QWidget(pParent), m_nRowCount(names.size()), m_nRowHeight(nRowHeight), m_bNoOptRow(bNoOptRow)
{
    // Made in its place, so adding it to the layout below does not polish all its
    // cells again. Its names come first; the header has asked the style for its
    // metrics already and takes its name's look only when polished again.
    m_pTable = new QTableWidgetWrapper(m_nRowCount, 2, this);
    m_pTable->setObjectName(QStringLiteral("tablewidget_pane"));
    m_pTable->horizontalHeader()->setObjectName(QStringLiteral("headerview_table"));
    for (QWidget* pNamed :
         {static_cast<QWidget*>(m_pTable), static_cast<QWidget*>(m_pTable->horizontalHeader())})
    {
        pNamed->style()->unpolish(pNamed);
        pNamed->style()->polish(pNamed);
    }
    m_pTable->setFixedHeight(nTableHeight);
    m_pTable->setColumnWidth(0, 180);
    m_pTable->setFocusPolicy(Qt::StrongFocus);
    m_pTable->setTabKeyNavigation(false);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setShowGrid(false);
    m_pTable->setHorizontalHeaderLabels({tr("    NAME"), tr("    VALUE")});
    QHeaderView* pHeader = m_pTable->horizontalHeader();
    pHeader->setStretchLastSection(true);
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pHeader->setFixedHeight(nHeaderHeight);
    pHeader->setSectionResizeMode(QHeaderView::Fixed);
    pHeader->setHighlightSections(false);
    m_pTable->verticalHeader()->hide();
    // Rows are as high as the owner says (FitOptRow may take a few pixels from each), never
    // as high as the style's smallest row.
    m_pTable->verticalHeader()->setMinimumSectionSize(1);
    m_pTable->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    m_pTable->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    m_pTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const int nHeight = (m_nRowCount > 10) ? nRowHeight - (m_nRowCount - 10) : nRowHeight;
    m_nFitRowHeight = nHeight;
    for (int r = 0; r < m_nRowCount; ++r)
    {
        m_pTable->setRowHeight(r, nHeight);
        for (int k = 0; k < 2; ++k)
        {
            if (IsOptCell(r, k))
                continue;
            auto* pLabel =
                new QCellLabel(k == 0 ? names[r] : QStringLiteral("hi"), m_pTable->viewport(), k == 1);
            sharedlook::ApplyLook(pLabel, QStringLiteral("tablecell"), CellLabelStyleText());
            m_pTable->setCellWidget(r, k, pLabel);
        }
    }

    if (!m_bNoOptRow && m_nRowCount > OPT_ROW)
    {
        // The row is made in its cell with every look it starts with, and these come from
        // the application's sheet: setCellWidget moves the row there again, and a widget
        // with a sheet of its own would be polished again by that move, with all it holds.
        auto* pContainer = new QWidget(m_pTable->viewport());
        pContainer->setObjectName(QStringLiteral("widget_optrow"));
        sharedlook::ApplyLook(pContainer, QStringLiteral("optionrow"), OptionRowStyleText());
        pContainer->setAttribute(Qt::WA_StyledBackground, true);
        m_pValueText = new QLabel(pContainer);
        m_pValueText->setTextFormat(Qt::PlainText);
        SetValueTextColor(FgPalette::kTextGrey);
        m_pProgressBar = new QProgressBar(pContainer);
        m_pProgressBar->setFocusPolicy(Qt::NoFocus);
        m_pProgressBar->setFixedSize(72, 4);
        SetProgressBarStyle(m_pProgressBar, 2);
        m_pProgressBar->setTextVisible(false);
        m_pProgressBar->setRange(0, 100);
        m_pProgressBar->setValue(0);
        m_pStateText = new QLabel(pContainer);
        // It takes the room beside the version and wraps a text longer than that room (the
        // refusal, some translations); the row grows to hold its lines (FitOptRow).
        m_pStateText->setWordWrap(true);
        m_pStateText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetStateTextColor(kBlue);
        m_pMovieLabel = new QLabel(pContainer);
        m_pMovieLabel->setFixedSize(20, 20);
        sharedlook::ApplyLook(m_pMovieLabel, QStringLiteral("optionrow-movie"), OptionRowMovieStyleText());
        m_pMovie = new QMovie(QStringLiteral(":/Widget/update_checking"), QByteArray(), this);
        m_pMovieLabel->setMovie(m_pMovie);
        m_pInfoButton = new WPushButton(pContainer);
        m_pInfoButton->setToolTip(tr("Release notes"));
        m_pInfoButton->setFixedSize(FgSizes::kCellButton);
        connect(m_pInfoButton, &QPushButton::clicked, this, &QWrapperTableWidget::sigUpgradeInfo);
        m_pOptButton = new WPushButton(pContainer);
        SetOptButton(OPT_BUTTON_CHECK, QString());
        connect(m_pOptButton, &QPushButton::clicked, this, &QWrapperTableWidget::OnOptBtnClicked);

        m_pOptRow = pContainer;
        auto* pRow = new QHBoxLayout(pContainer);
        m_pOptLayout = pRow;
        pRow->setSpacing(4);
        pRow->setContentsMargins(0, 0, 8, 0);
        pRow->addWidget(m_pValueText);
        // Takes the room only beside a download's bar and percentage.
        pRow->addStretch(0);
        Q_ASSERT(pRow->count() == kOptSpacerIndex + 1);
        pRow->addWidget(m_pProgressBar);
        pRow->addWidget(m_pStateText, 1);
        pRow->addWidget(m_pMovieLabel);
        pRow->addWidget(m_pInfoButton);
        pRow->addWidget(m_pOptButton);
        m_pTable->setCellWidget(OPT_ROW, OPT_COLUMN, pContainer);
        m_pInfoButton->hide();
        m_pOptButton->hide();
        m_pProgressBar->hide();
        m_pMovieLabel->hide();
    }

    SetScrollBarStyle(m_pTable->verticalScrollBar(), 0);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(nMargin, nMargin, nMargin, nMargin);
    pLayout->addWidget(m_pTable);
    pLayout->addStretch(1);

    connect(m_pTable, &QTableWidget::cellPressed, this, &QWrapperTableWidget::OnCellPressed);
    connect(m_pTable, &QTableWidget::cellClicked, this, &QWrapperTableWidget::OnCellClicked);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, &QWrapperTableWidget::OnCellDoubleClicked);
    connect(m_pTable, &QTableWidgetWrapper::sigKeyNextCell, this, &QWrapperTableWidget::OnCellClicked);
    connect(pHeader, &QHeaderView::sectionClicked, this, &QWrapperTableWidget::OnHeaderViewClicked);
    // The row follows its cell's width: a wrapped text needs its lines again.
    if (m_pOptRow)
        m_pOptRow->installEventFilter(this);
    // A click leaves the firmware row unselected: its blue and red state texts do
    // not show on the selection's colour.
    const auto unselectFirmwareRow = [this](int nRow, int)
    {
        if (!m_bNoOptRow && nRow == OPT_ROW)
            m_pTable->clearSelection();
    };
    connect(m_pTable, &QTableWidget::cellPressed, this, unselectFirmwareRow);
    connect(m_pTable, &QTableWidget::cellClicked, this, unselectFirmwareRow);
}

bool QWrapperTableWidget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Shown with the table, or given another width: the row is fitted to it again.
    if (pWatched == m_pOptRow &&
        (pEvent->type() == QEvent::Show ||
         (pEvent->type() == QEvent::Resize &&
          static_cast<QResizeEvent*>(pEvent)->oldSize().width() != m_pOptRow->width())))
        FitOptRow();
    return QWidget::eventFilter(pWatched, pEvent);
}

bool QWrapperTableWidget::IsOptCell(int nRow, int nColumn) const
{
    return !m_bNoOptRow && nRow == OPT_ROW && nColumn == OPT_COLUMN;
}

void QWrapperTableWidget::SetNames(QStringList names)
{
    for (int r = 0; r < m_pTable->rowCount(); ++r)
        if (auto* pLabel = qobject_cast<QLabel*>(m_pTable->cellWidget(r, 0)))
            pLabel->setText(r < names.size() ? names[r] : QString());
}

void QWrapperTableWidget::SetValues(QStringList values)
{
    SetValues(values, true);
}

void QWrapperTableWidget::SetValues(QStringList values, bool bClearSelection)
{
    for (int r = 0; r < m_pTable->rowCount(); ++r)
    {
        if (IsOptCell(r, OPT_COLUMN))
        {
            if (m_pValueText)
                m_pValueText->setText(r < values.size() ? values[r] : QString());
            continue;
        }
        auto* pLabel = qobject_cast<QLabel*>(m_pTable->cellWidget(r, 1));
        if (!pLabel)
            continue;
        if (r >= values.size())
        {
            pLabel->setText(QString());
            continue;
        }
        const QFontMetrics metrics(pLabel->font());
        if (metrics.horizontalAdvance(values[r]) <= 300)
        {
            pLabel->setText(values[r]);
        }
        else
        {
            pLabel->setText(metrics.elidedText(values[r], Qt::ElideRight, 260));
            pLabel->setToolTip(PlainToolTip(values[r]));
        }
    }
    if (bClearSelection)
        m_pTable->clearSelection();
    m_nLastRow = -1;
}

void QWrapperTableWidget::SetRowValue(int nRow, QString strText)
{
    if (auto* pLabel = qobject_cast<QLabel*>(m_pTable->cellWidget(nRow, 1)))
        pLabel->setText(strText);
}

void QWrapperTableWidget::SetCellLabelStyle(QWidget* pLabel, bool bNameColumn, bool bLastRow)
{
    if (!pLabel)
        return;
    sharedlook::ApplyLook(pLabel,
                          QStringLiteral("tablecell-") +
                              (bNameColumn ? QStringLiteral("name") : QStringLiteral("value")) +
                              (bLastRow ? QStringLiteral("-last") : QString()),
                          CellLabelStyleText(bNameColumn, bLastRow));
}

void QWrapperTableWidget::SetRowCount(int n)
{
    if (n == m_pTable->rowCount() || n < 0)
        return;
    m_nRowCount = n;
    m_pTable->setRowCount(n);
    for (int r = 0; r < n; ++r)
    {
        for (int k = 0; k < 2; ++k)
        {
            if (!m_pTable->cellWidget(r, k))
            {
                auto* pLabel = new QLabel(m_pTable->viewport());
                pLabel->setTextFormat(Qt::PlainText);
                SetCellLabelStyle(pLabel, k == 0, false);
                m_pTable->setCellWidget(r, k, pLabel);
                if (r > 0)
                    SetCellLabelStyle(qobject_cast<QLabel*>(m_pTable->cellWidget(r - 1, k)), k == 0, false);
            }
            if (r == n - 1)
                SetCellLabelStyle(qobject_cast<QLabel*>(m_pTable->cellWidget(r, k)), k == 0, true);
        }
        m_pTable->setRowHeight(r, m_nRowHeight);
    }
}

void QWrapperTableWidget::SetRowHeights(int nRowHeight)
{
    m_nFitRowHeight = nRowHeight;
    for (int r = 0; r < m_pTable->rowCount(); ++r)
        m_pTable->setRowHeight(r, nRowHeight);
    FitOptRow();
}

void QWrapperTableWidget::FitOptRow()
{
    if (!m_pOptRow || m_pTable->rowCount() <= OPT_ROW || m_nFitRowHeight <= 0)
        return;
    // The row's own width once the table is laid out on the screen; before that the cell
    // has no width of its own yet, and the row keeps the given height.
    const int nWidth = m_pTable->isVisible() ? m_pOptRow->width() : 0;
    int nOptHeight = m_nFitRowHeight;
    if (nWidth > 0)
        nOptHeight = std::max(nOptHeight, m_pOptLayout->totalHeightForWidth(nWidth));
    int nOther = m_nFitRowHeight;
    const int nMaxHeight = m_pTable->maximumHeight();
    if (nOptHeight > m_nFitRowHeight && nMaxHeight < QWIDGETSIZE_MAX)
    {
        // The table keeps its height on the page: the other rows share what the option row
        // leaves of it.
        int nVisible = 0;
        for (int r = 0; r < m_pTable->rowCount(); ++r)
            nVisible += m_pTable->isRowHidden(r) ? 0 : 1;
        const int nRoom =
            nMaxHeight - m_pTable->horizontalHeader()->maximumHeight() - 2 * m_pTable->frameWidth();
        if (nVisible > 1)
            nOther = std::min(m_nFitRowHeight, (nRoom - nOptHeight) / (nVisible - 1));
    }
    for (int r = 0; r < m_pTable->rowCount(); ++r)
    {
        const int nHeight = r == OPT_ROW ? nOptHeight : nOther;
        if (m_pTable->rowHeight(r) != nHeight)
            m_pTable->setRowHeight(r, nHeight);
    }
}

void QWrapperTableWidget::ScrollToTop()
{
    m_pTable->verticalScrollBar()->setValue(0);
}

void QWrapperTableWidget::SetStateTextColor(QColor colour)
{
    sharedlook::ApplyLook(m_pStateText, sharedlook::OptionRowTextLookName(false, colour),
                          OptionRowTextStyleText(false, colour));
}

void QWrapperTableWidget::SetValueTextColor(QColor colour)
{
    sharedlook::ApplyLook(m_pValueText, sharedlook::OptionRowTextLookName(true, colour),
                          OptionRowTextStyleText(true, colour));
}

QString QWrapperTableWidget::UpdateButtonStyleText(const QString& strName)
{
    return ::UpdateButtonStyleText(strName);
}

void QWrapperTableWidget::SetUpdateButtonImages(QPushButton* pButton, QString strName)
{
    sharedlook::ApplyLook(pButton, QStringLiteral("updatebutton-") + strName, UpdateButtonStyleText(strName));
}

QString QWrapperTableWidget::SetOptButton(OptButton button, QString strExtra)
{
    if (!m_pOptButton)
        return QString();
    QString strTip;
    QString strImage;
    switch (button)
    {
    case OPT_BUTTON_CHECK:
        strTip = tr("Check for updates");
        strImage = QStringLiteral("check");
        break;
    case OPT_BUTTON_DOWNLOAD:
        strTip = tr("Download");
        if (!strExtra.isEmpty())
            strTip += QStringLiteral("(") + strExtra + QStringLiteral(")");
        strImage = QStringLiteral("download");
        break;
    case OPT_BUTTON_CANCEL:
        strTip = tr("Cancel downloading");
        strImage = QStringLiteral("cancel");
        break;
    case OPT_BUTTON_UPDATE:
        strTip = tr("Update");
        strImage = QStringLiteral("update");
        break;
    case OPT_BUTTON_RETRY:
        strTip = tr("Retry");
        strImage = QStringLiteral("retry");
        break;
    case OPT_BUTTON_HELP:
        strTip = tr("Help");
        strImage = QStringLiteral("help");
        break;
    default:
        break;
    }
    if (!strImage.isEmpty())
        m_pOptButton->setToolTip(strTip);
    m_pOptButton->setFixedSize(FgSizes::kCellButton);
    return strImage;
}

void QWrapperTableWidget::ShowOptControls(const OptLook& look)
{
    // The buttons take their pictures when they are shown: the style reads every picture of
    // a button's look, those of hover and press too, as soon as it works the look out, hidden
    // or not, and without a device neither button is ever shown.
    if (look.bInfo)
        SetUpdateButtonImages(m_pInfoButton, QStringLiteral("info"));
    m_pInfoButton->setVisible(look.bInfo);
    if (look.optButton != OPT_BUTTON_NONE)
    {
        SetUpdateButtonImages(m_pOptButton, SetOptButton(look.optButton, look.strExtra));
        m_pOptButton->show();
    }
    else
    {
        m_pOptButton->hide();
    }
    m_pProgressBar->setVisible(look.bProgress);
}

void QWrapperTableWidget::ShowOptState(const OptLook& look)
{
    // The version keeps its width; the state text beside it takes the room, but for a
    // download's percentage, which keeps the bar beside it.
    m_pValueText->setWordWrap(false);
    m_pOptLayout->setStretchFactor(m_pValueText, 0);
    m_pOptLayout->setStretch(kOptSpacerIndex, look.bProgress ? 1 : 0);
    m_pOptLayout->setStretchFactor(m_pStateText, look.bProgress ? 0 : 1);
    m_pStateText->setText(look.strText);
    SetStateTextColor(look.colour);
    ShowOptControls(look);
}

void QWrapperTableWidget::ShowOptValue(const OptLook& look)
{
    // The outcome of an update replaces the version in the value column; the state text goes
    // away, and the outcome takes its room, wrapping when it is longer.
    m_pStateText->hide();
    m_pValueText->setWordWrap(true);
    m_pOptLayout->setStretchFactor(m_pValueText, 1);
    m_pValueText->setText(look.strText);
    SetValueTextColor(look.colour);
    ShowOptControls(look);
}

void QWrapperTableWidget::SetOptState(int nState, QString strVersion, QString strExtra, bool bQuiet)
{
    if (!m_pStateText)
        return;
    if (nState == m_nOptType && (nState == OPT_UI_CHECKING || nState == OPT_UI_DOWNLOADING))
        return;

    SetValueTextColor(FgPalette::kTextGrey);
    m_pStateText->setToolTip(QString());
    m_pStateText->show();
    m_pMovieLabel->hide();
    m_pMovie->stop();

    // The version comes from the network: it enters the rich text escaped.
    const QString strSafeVersion = EscapeRichText(strVersion);
    switch (nState)
    {
    case OPT_UI_CHECK:
        ShowOptState({QString(), kLightGrey, OPT_BUTTON_CHECK});
        break;
    case OPT_UI_CHECKING:
        ShowOptState({bQuiet ? QString() : tr("Checking for updates"), kLightGrey});
        m_pMovieLabel->show();
        ImageFormatPlugins::Allow(); // the animation is a GIF
        m_pMovie->start();
        break;
    case OPT_UI_NEWVER:
    {
        QString strText;
        if (!bQuiet && strVersion.isEmpty())
            strText = tr("New version available");
        else if (!bQuiet)
            strText = QStringLiteral("<font color=") + kLightGrey.name() + QStringLiteral(">") +
                      tr("New version available") + QStringLiteral("</font><font color=") + kBlue.name() +
                      QStringLiteral("> (") + strSafeVersion + QStringLiteral(")</font>");
        ShowOptState({strText, kLightGrey, OPT_BUTTON_DOWNLOAD, true, strExtra});
        m_pInfoButton->setToolTip(bQuiet ? PlainToolTip(tr("Release notes") + QStringLiteral(" (") +
                                                        strVersion + QStringLiteral(")"))
                                         : tr("Release notes"));
        break;
    }
    case OPT_UI_NEWEST:
        ShowOptState({bQuiet ? QString() : tr("It is the latest version."), kLightGrey, OPT_BUTTON_CHECK});
        break;
    case OPT_UI_RETRY:
        ShowOptState({tr("Connection failed, please try again"), kLightGrey, OPT_BUTTON_RETRY});
        break;
    case OPT_UI_DOWNLOADING:
        ShowOptState({QStringLiteral("0.00%"), kBlue, OPT_BUTTON_CANCEL, false, QString(), true});
        m_pProgressBar->setValue(0);
        break;
    case OPT_UI_DOWNFAILED:
        ShowOptState({tr("Download failed, please try again"), kRed, OPT_BUTTON_RETRY});
        break;
    case OPT_UI_UPGRADE:
        if (strVersion.isEmpty())
            ShowOptState({tr("New version prepared"), kBlue, OPT_BUTTON_UPDATE});
        else
            ShowOptState({QStringLiteral("<font color=") + kBlue.name() + QStringLiteral(">") +
                              tr("New version prepared") + QStringLiteral("</font><font color=") +
                              kLightGrey.name() + QStringLiteral("> (") + strSafeVersion +
                              QStringLiteral(")</font>"),
                          kBlue, OPT_BUTTON_UPDATE});
        break;
    case OPT_UI_UPFAILED:
        ShowOptValue({tr("The device may have been damaged"), kRed, OPT_BUTTON_HELP});
        break;
    case OPT_UI_UPSUCCESS:
        ShowOptValue({tr("Update succeed, unplug and replug the device"), kBlue});
        break;
    case OPT_UI_REFUSED:
    {
        // Longer than the row, so it wraps over more lines than one; the whole sentence is
        // also the label's tool tip.
        // clang-format off
        const QString strText = tr("The update server gave no valid digest for this package, so it cannot be checked and was not downloaded.");
        // clang-format on
        ShowOptState({strText, kRed});
        m_pStateText->setToolTip(strText);
        break;
    }
    default:
        ShowOptState({QString(), kLightGrey});
        break;
    }
    m_nOptType = nState;
    FitOptRow();
    update();
}

void QWrapperTableWidget::SetDownloadProgress(float fPercent)
{
    if (m_pProgressBar)
        m_pProgressBar->setValue(static_cast<int>(fPercent));
    if (m_pStateText)
        m_pStateText->setText(QString::number(fPercent, 'f', 2) + QStringLiteral("%"));
}

QTextStream& QWrapperTableWidget::GetOptTypeName(QTextStream& stream, int nState)
{
    static const char* const s_names[] = {"OPT_UI_NONE",        "OPT_UI_CHECK",      "OPT_UI_CHECKING",
                                          "OPT_UI_NEWVER",      "OPT_UI_NEWEST",     "OPT_UI_RETRY",
                                          "OPT_UI_DOWNLOADING", "OPT_UI_DOWNFAILED", "OPT_UI_UPGRADE",
                                          "OPT_UI_UPFAILED",    "OPT_UI_UPSUCCESS",  "OPT_UI_REFUSED"};
    if (nState >= 0 && nState <= OPT_UI_REFUSED)
        stream << s_names[nState];
    return stream;
}

void QWrapperTableWidget::OnOptBtnClicked()
{
    qDebug().noquote() << "user clicked the retry connecting to upgrade server button. m_nOptType="
                       << m_nOptType << ", now button tool tip=" << m_pOptButton->toolTip();
    emit sigUpgradeOpt(m_nOptType);
}

void QWrapperTableWidget::OnCellPressed(int nRow, int nColumn)
{
    if (IsOptCell(nRow, nColumn))
        return;
    if (auto* pLabel = qobject_cast<QLabel*>(m_pTable->cellWidget(nRow, nColumn));
        pLabel && !pLabel->text().isEmpty())
    {
        m_nLastRow = nRow;
        return;
    }
    if (m_nLastRow == -1)
        m_nLastRow = 0;
    m_pTable->setCurrentCell(m_nLastRow, 0);
    m_pTable->selectRow(m_nLastRow);
    auto* pFirst = qobject_cast<QLabel*>(m_pTable->cellWidget(0, 0));
    if (!m_pTable->cellWidget(0, 0) || (pFirst && pFirst->text().isEmpty()))
    {
        m_pTable->clearSelection();
        m_nLastRow = -1;
    }
}

void QWrapperTableWidget::OnCellClicked(int, int) {}

void QWrapperTableWidget::OnCellDoubleClicked(int, int) {}

void QWrapperTableWidget::OnHeaderViewClicked(int)
{
    m_pTable->selectRow(0);
    m_pTable->clearSelection();
}
