#pragma once
// Two-column NAME/VALUE information table of the Info and Input pages. On the
// Info page its fourth VALUE cell is the firmware option row, which shows the
// state of a firmware update with a progress bar, an animation and two buttons.

#include <QColor>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QTableWidgetWrapper;
class QTextStream;
class WPushButton;

enum
{
    OPT_UI_NONE = 0,
    OPT_UI_CHECK = 1,
    OPT_UI_CHECKING = 2,
    OPT_UI_NEWVER = 3,
    OPT_UI_NEWEST = 4,
    OPT_UI_RETRY = 5,
    OPT_UI_DOWNLOADING = 6,
    OPT_UI_DOWNFAILED = 7,
    OPT_UI_UPGRADE = 8,
    OPT_UI_UPFAILED = 9,
    OPT_UI_UPSUCCESS = 10,
    // The package was refused before anything was fetched (no valid digest): said so, with
    // nothing to press, since asking again cannot mend it.
    OPT_UI_REFUSED = 11
};

class QWrapperTableWidget : public QWidget
{
    Q_OBJECT
public:
    QWrapperTableWidget(bool bNoOptRow, int nHeaderHeight, int nTableHeight, int nRowHeight,
                        QStringList names, int nMargin, QWidget* pParent = nullptr);

    void SetNames(QStringList names);
    void SetValues(QStringList values);
    void SetValues(QStringList values, bool bClearSelection);
    void SetRowValue(int nRow, QString strText);
    void SetRowCount(int n);
    // Every row's height. The option row takes more while its text needs more lines than
    // one, and the other rows give that room up, so the table still shows every row.
    void SetRowHeights(int nRowHeight);
    // The same again, after a row was hidden or shown.
    void FitOptRow();
    void ScrollToTop();
    // strVersion comes from the update server: it is escaped before it joins
    // the rich state text.
    void SetOptState(int nState, QString strVersion, QString strExtra, bool bQuiet);
    void SetDownloadProgress(float fPercent);
    static QTextStream& GetOptTypeName(QTextStream& stream, int nState);
    // The look of a plain cell of the table, and of a cell re-styled by SetCellLabelStyle.
    static QString CellLabelStyleText();
    static QString CellLabelStyleText(bool bNameColumn, bool bLastRow);
    // The look of the option row's picture buttons, by picture name ("check", "info" ...).
    static QString UpdateButtonStyleText(const QString& strName);

    QTableWidgetWrapper* GetTable() const { return m_pTable; }
    int GetOptType() const { return m_nOptType; }
    int GetLastRow() const { return m_nLastRow; }
    QLabel* GetValueText() const { return m_pValueText; }
    QLabel* GetStateText() const { return m_pStateText; }
    QMovie* GetMovie() const { return m_pMovie; }
    QProgressBar* GetProgressBar() const { return m_pProgressBar; }
    WPushButton* GetInfoButton() const { return m_pInfoButton; }
    WPushButton* GetOptButton() const { return m_pOptButton; }

signals:
    void sigUpgradeOpt(int nType);
    void sigUpgradeInfo();

public slots:
    void OnOptBtnClicked();
    void OnCellPressed(int nRow, int nColumn);
    virtual void OnCellClicked(int nRow, int nColumn);
    virtual void OnCellDoubleClicked(int nRow, int nColumn);
    void OnHeaderViewClicked(int nSection);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The option button by what it does (its picture and tool tip); none hides it.
    enum OptButton
    {
        OPT_BUTTON_NONE = -1,
        OPT_BUTTON_CHECK = 0,
        OPT_BUTTON_DOWNLOAD = 1,
        OPT_BUTTON_CANCEL = 2,
        OPT_BUTTON_UPDATE = 3,
        OPT_BUTTON_RETRY = 4,
        OPT_BUTTON_HELP = 5
    };
    // What one option-row state shows.
    struct OptLook
    {
        QString strText{}; // rich text
        QColor colour{};
        OptButton optButton = OPT_BUTTON_NONE;
        bool bInfo = false; // the release-notes button
        QString strExtra{}; // added to the download button's tool tip
        bool bProgress = false;
    };

    bool IsOptCell(int nRow, int nColumn) const;
    static void SetCellLabelStyle(QWidget* pLabel, bool bNameColumn, bool bLastRow);
    void SetStateTextColor(QColor colour);
    void SetValueTextColor(QColor colour);
    // Sets the option button's tool tip; returns the name of the picture it takes when shown.
    QString SetOptButton(OptButton button, QString strExtra);
    void ShowOptControls(const OptLook& look);
    // A state shown in the state text, beside the version.
    void ShowOptState(const OptLook& look);
    // An outcome shown in place of the version.
    void ShowOptValue(const OptLook& look);
    static void SetUpdateButtonImages(QPushButton* pButton, QString strName);

    QTableWidgetWrapper* m_pTable = nullptr;
    QLabel* m_pValueText = nullptr;
    QProgressBar* m_pProgressBar = nullptr;
    QLabel* m_pStateText = nullptr;
    QWidget* m_pOptRow = nullptr;
    QHBoxLayout* m_pOptLayout = nullptr;
    QLabel* m_pMovieLabel = nullptr;
    QMovie* m_pMovie = nullptr;
    WPushButton* m_pInfoButton = nullptr;
    WPushButton* m_pOptButton = nullptr;
    int m_nRowCount = 0;
    int m_nRowHeight = 0;
    // The height the owner gave every row (SetRowHeights), which FitOptRow starts from.
    int m_nFitRowHeight = 0;
    bool m_bNoOptRow = true;
    int m_nLastRow = -1;
    int m_nOptType = OPT_UI_NONE;
};
