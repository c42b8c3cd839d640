#pragma once
// The process-wide pointer to the one main window: set by start-up once the
// window exists, cleared after the event loop. Dialogs centre on it.

class QWidget;

extern QWidget* g_pMainWindow;
