/*
 * Turns the result of a device write into a presenter notice, a log line or a message box, and
 * tells the caller whether to read the device again. No state is kept, so passing the same outcome
 * twice reports it twice. It can open a widget and therefore belongs on the GUI thread.
 */
#include "editors/writeoutcome.h"

#include "core/changelevel.h"
#include "core/framegatepresenter.h"
#include "core/log/applogger.h"
#include "widgets/qwrappermsgbox.h"

#include <QCoreApplication>
#include <QString>

namespace
{
// Has to equal the context in the QT_TRANSLATE_NOOP marks, or the lookup finds no translation and
// shows the source text.
const char* const kContext = "WriteOutcome";
} // namespace

QString UnconfirmedWriteText()
{
    return QCoreApplication::translate(
        kContext, QT_TRANSLATE_NOOP("WriteOutcome",
                                    "The device did not confirm this change in time. The page shows "
                                    "what the device holds once it answers; the change stays unsaved."));
}

void ShowUnconfirmedWrite(QWidget* pParent)
{
    QWrapperMsgBox box(QWrapperMsgBox::TYPE_NOTICE, UnconfirmedWriteText(),
                       QCoreApplication::translate(kContext, QT_TRANSLATE_NOOP("WriteOutcome", "OK")),
                       QString(), 420, 260, pParent);
    box.setObjectName(QStringLiteral("msgbox_write_unconfirmed"));
    box.exec();
}

bool TakeWriteOutcome(QWidget* pParent, CDeviceWriter::Outcome outcome, ChangeLevel level,
                      const char* pszWhat)
{
    switch (outcome)
    {
    case CDeviceWriter::Outcome::Done:
        g_presenter.NotifySettingChanged(true, level);
        return false;
    case CDeviceWriter::Outcome::Failed:
        APP_LOG(LogLevel_Error, "TakeWriteOutcome", "writing " << pszWhat << " failed");
        return true;
    case CDeviceWriter::Outcome::Unconfirmed:
        APP_LOG(LogLevel_Error, "TakeWriteOutcome", "writing " << pszWhat << " was not confirmed");
        // It may be in use at the device: the user is asked to save it like any change.
        g_presenter.NotifySettingChanged(true, level);
        // Blocks until the box is closed, so the change is marked unsaved before it opens.
        ShowUnconfirmedWrite(pParent);
        return true;
    case CDeviceWriter::Outcome::Dropped:
        break;
    }
    return false;
}
