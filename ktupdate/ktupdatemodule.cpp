// The update library as a module of its own: its exports come whole from the archive
// (kt_update.cpp); this file only gives the module a source.
#include "ktupdate/kt_update.h"
