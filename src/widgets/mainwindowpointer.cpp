#include "widgets/mainwindowpointer.h"

QWidget* g_pMainWindow = nullptr;
