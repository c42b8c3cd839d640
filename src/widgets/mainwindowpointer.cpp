#include "mainwindowpointer.h"

QWidget* g_pMainWindow = nullptr;
