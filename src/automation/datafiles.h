// The data files of the automation: read again when a nested text is left, since the user may
// have edited and saved them in it.
#pragma once

// Reads the macro file "KEYDEF.ZLT" again, and with abbreviations also "shorts.zlt".
void reloadAutomationFiles(bool abbreviations);
