// A run in Chinese: the program's own texts and Qt's, so the file dialog of the
// report and Qt's standard buttons are Chinese as well.
#include "shell/shelltranslators.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>

class TestShellTranslations : public QObject
{
    Q_OBJECT

    // The accept button of a save dialog of Qt's own (the one the report asks with
    // where the desktop offers none of its own).
    static QString SaveButtonText()
    {
        QFileDialog dialog(nullptr, QStringLiteral("Export"), QString(), QStringLiteral("HTML Files(*.htm)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto* pButtons = dialog.findChild<QDialogButtonBox*>();
        if (!pButtons)
            return QString();
        for (QAbstractButton* pButton : pButtons->buttons())
            if (pButtons->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
                return pButton->text();
        return QString();
    }

private slots:
    void qtDialogsSpeakChinese()
    {
        QVERIFY2(
            QFileInfo::exists(ShellTranslators::QtTranslationsFolder() + QStringLiteral("/qtbase_zh_CN.qm")),
            "qttranslations5-l10n is not installed (scripts/setup)");
        QCOMPARE(SaveButtonText(), QStringLiteral("&Save"));
        ShellTranslators translators;
        QVERIFY(translators.InstallChinese(*qApp));
        QCOMPARE(SaveButtonText(), QStringLiteral("保存(&S)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        // The program's own texts are there too.
        QCOMPARE(QCoreApplication::translate("SettingsBar", "Save to Device"), QStringLiteral("保存到设备"));
        translators.Remove(*qApp);
        QCOMPARE(SaveButtonText(), QStringLiteral("&Save"));
        QCOMPARE(QCoreApplication::translate("SettingsBar", "Save to Device"),
                 QStringLiteral("Save to Device"));
    }
};

QTEST_MAIN(TestShellTranslations)
#include "test_shell_translations.moc"
