// Listener registry, open-dialog list and the unsaved flag / change level rules.
#include "core/framegatepresenter.h"

#include <QtTest>

// Stand-ins named like the program's dialog classes: the list recognises
// dialogs by class name through the meta-object system.
class QWrapperMsgBox : public QObject
{
    Q_OBJECT
};
class QCustomDialog : public QObject
{
    Q_OBJECT
};
// Its own Q_OBJECT gives it a class name of its own, so it is recognised as a dialog only if the
// check also looks at base classes.
class SomeDerivedDialog : public QCustomDialog
{
    Q_OBJECT
};

// Overrides the one callback these tests need and keeps each value in call order, so both the
// number of calls and the last flag can be checked.
struct CountingNotify : IFramegateNotify
{
    QList<bool> modified;
    void OnSettingsModified(bool bModified) override { modified.append(bModified); }
};

class TestPresenterRegistry : public QObject
{
    Q_OBJECT
private slots:
    // With modified set, the level only rises: 1 then 0 stays 1. With modified clear, the given
    // level replaces the old one, up or down: 2 then 0 gives 0, and 1 then 2 gives 2 with nothing
    // unsaved.
    void changeLevel_data()
    {
        QTest::addColumn<QList<int>>("calls"); // pairs: modified, level
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("plain change") << QList<int>{1, 0} << 0 << true;
        QTest::newRow("reconnect then plain keeps the reboot") << QList<int>{1, 1, 1, 0} << 1 << true;
        QTest::newRow("highest wins") << QList<int>{1, 2, 1, 1} << 2 << true;
        QTest::newRow("save clears") << QList<int>{1, 2, 0, 0} << 0 << false;
        QTest::newRow("reset sets exactly 2") << QList<int>{1, 1, 0, 2} << 2 << false;
        QTest::newRow("change after reset rises from 2") << QList<int>{0, 2, 1, 0} << 2 << true;
    }
    void changeLevel()
    {
        QFETCH(QList<int>, calls);
        QFETCH(int, level);
        QFETCH(bool, unsaved);
        FramegatePresenter presenter;
        CountingNotify notify;
        presenter.AddNotify(&notify);
        for (int i = 0; i + 1 < calls.size(); i += 2)
            presenter.NotifySettingChanged(calls[i] != 0, ChangeLevel(calls[i + 1]));
        QCOMPARE(int(presenter.GetChangeLevel()), level);
        QCOMPARE(presenter.HasUnsavedChanges(), unsaved);
        // One call per pair is expected, even where the level does not move, as in the second call
        // of "highest wins".
        QCOMPARE(notify.modified.size(), calls.size() / 2);
        QCOMPARE(notify.modified.last(), unsaved);
    }

    void listenersInOrderAndRemoveFirstOccurrence()
    {
        FramegatePresenter presenter;
        CountingNotify a, b;
        presenter.AddNotify(&a);
        presenter.AddNotify(&b);
        presenter.AddNotify(&a);
        presenter.RemoveNotify(&a);
        presenter.NotifySettingChanged(true, ChangeLevel::Immediate);
        // The list was a, b, a. Two calls here would mean nothing was removed, none that both
        // entries of a went.
        QCOMPARE(a.modified.size(), 1); // the second registration stays
        QCOMPARE(b.modified.size(), 1);
        presenter.RemoveNotify(&a);
        presenter.RemoveNotify(&a); // absent: nothing happens
        presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        QCOMPARE(a.modified.size(), 1);
        QCOMPARE(b.modified.size(), 2);
    }

    void dialogList()
    {
        FramegatePresenter presenter;
        QObject plain;
        QWrapperMsgBox box;
        SomeDerivedDialog dialog;
        presenter.AddDialog(&plain);
        presenter.AddDialog(nullptr);
        QVERIFY(!presenter.HasOpenDialog());
        presenter.AddDialog(&box);
        presenter.AddDialog(&dialog);
        QVERIFY(presenter.HasOpenDialog());
        // The box goes first so that the derived dialog alone must keep the list non-empty.
        presenter.RemoveDialog(&box);
        QVERIFY(presenter.HasOpenDialog());
        presenter.RemoveDialog(&dialog);
        QVERIFY(!presenter.HasOpenDialog());
    }
};

QTEST_GUILESS_MAIN(TestPresenterRegistry)
#include "test_presenter_registry.moc"
