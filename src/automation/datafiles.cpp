#include "automation/datafiles.h"

// Macros and abbreviations are not kept in memory yet; their readers are called from here once
// they are.
void reloadAutomationFiles(bool) {}
