#pragma once
// What the frame-rate and image-size choosers share: the two lists of cells, the
// move buttons and the rules by which a press, a click or a finished move selects
// rows and enables the buttons. Not a widget: each chooser owns one and keeps its
// own members, slots and device reports.

#include "editors/listoption.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

class QObject;
class QTableWidgetWrapper;
class QTimer;
class QWidget;
class WPushButton;

class COptionChooser
{
public:
    // What the chooser asks of its owner: to send a move into (bToLeft) or out of the
    // device's list, or a new default, and to show what the device holds afterwards,
    // then to run then (on the window's thread, while the owner lives); and a reload of
    // both lists.
    using Then = std::function<void()>;
    struct Hooks
    {
        std::function<void(uint32_t u32Value, bool bToLeft, Then then)> move;
        std::function<void(uint32_t u32Value, Then then)> setDefault;
        std::function<void()> reload;
    };

    // nMaxCount: entries the device's list has room for. The option list and the
    // selected rows are the owner's members.
    COptionChooser(int nMaxCount, QVector<ListOption>& options, int& nLeftRow, int& nRightRow);
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    void SetParts(QTableWidgetWrapper* pLeft, QTableWidgetWrapper* pRight, WPushButton* pMoveLeft,
                  WPushButton* pMoveRight);
    // Which entries outside the device's list the right list shows (all by default).
    void SetOffered(std::function<bool(const ListOption&)> isOffered);
    bool IsOffered(const ListOption& option) const;

    static int GetLeftCount(const QVector<ListOption>& options);
    // Index into options of the entry at a left or right row, -1 for none.
    static int LeftEntry(const QVector<ListOption>& options, int nRow);
    int RightEntry(const QVector<ListOption>& options, int nRow) const;
    // Entries outside the device's list, and those of them the right list shows.
    static int OutsideCount(const QVector<ListOption>& options);
    int OfferedCount(const QVector<ListOption>& options) const;

    static bool RowHasValue(QTableWidgetWrapper* pTable, int nRow);

    // A list of option cells: default toggles on the left, remove buttons on the right.
    // pParent: the panel the table will stand in, so placing it there does not polish
    // every cell again.
    static QTableWidgetWrapper* CreateTable(bool bLeft, int nRows, int nWidth, int nHeight, int nCellHeight,
                                            QWidget* pParent = nullptr);
    static WPushButton* CreateMoveButton(const QString& strObjectName, QWidget* pParent = nullptr);

    struct CellValue
    {
        QString strText;
        bool bChecked = false;
        bool bEnabled = false;
    };
    // Empties every cell, sizes the list to nRows rows (nCellHeight each) and fills
    // the first rows; each filled cell's toggled() or removed() reaches pMember of
    // pReceiver once.
    static void FillTable(QTableWidgetWrapper* pTable, bool bLeft, int nRows, int nCellHeight,
                          const QVector<CellValue>& values, QObject* pReceiver, const char* pMember);

    // The selection and button rules of a press and of a click on a row; L is the
    // number of entries in the device's list.
    void Press(bool bLeft, int nRow, int L, int& nLeftRow, int& nRightRow);
    void Click(bool bLeft, int nRow, int L, int& nLeftRow, int& nRightRow);
    // After a move from the list bFromLeft, with a and b the rows selected before it.
    void Reselect(bool bFromLeft, int a, int b, int L, int& nLeftRow, int& nRightRow);
    // After a reload: a button stays enabled only while its move is still possible.
    void KeepButtons(int L, int nOutside);
    void ResetSelection(int& nLeftRow, int& nRightRow);
    // The right list has nothing left to select.
    void ClearRight(int& nRightRow);

    // The owner's handlers. A move is sent; once the lists show what the device holds,
    // the rows are selected again.
    void MoveEntry(bool bFromLeft, int nEntry);
    void ButtonClicked(QObject* pSender);
    void DoubleClicked(QObject* pSender, int nRow);
    void Activated(QObject* pSender);
    void DefaultToggled(QObject* pSender);
    void RemoveClicked(QObject* pSender);

    // The panel: lists and move buttons in a row, the caption (nMaxCount) and
    // "Custom..." below; nCaptionGap is the space above the caption row.
    void BuildPanel(QWidget* pPanel, const QString& strCaption, WPushButton* pCustom, int nCaptionGap);

    // The 200 ms guard after a double click; pMember of pOwner ends it.
    static QTimer* StartGuard(QWidget* pOwner, const char* pMember);
    static void EndGuard(QTimer*& pTimer);
    static bool IsGuardActive(const QTimer* pTimer);

private:
    int m_nMaxCount;
    QVector<ListOption>& m_options;
    int& m_nLeftRow;
    int& m_nRightRow;
    Hooks m_hooks;
    std::function<bool(const ListOption&)> m_isOffered;
    QTableWidgetWrapper* m_pLeft = nullptr;
    QTableWidgetWrapper* m_pRight = nullptr;
    WPushButton* m_pMoveLeft = nullptr;
    WPushButton* m_pMoveRight = nullptr;
};
