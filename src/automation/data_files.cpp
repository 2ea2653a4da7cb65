/*
 * Shows the shared write-failure text as an error, ending in a bell.
 */
#include "automation/data_files.h"

#include <string>

#include "core/linestr.h"
#include "core/message.h"

void reportWriteError() { showMessage(cp("Ошибка записи или файл - только для чтения!\a"), MESSAGE_ERROR); }
