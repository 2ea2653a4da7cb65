// What the macro, abbreviation and keystroke files share: the report of a failed write.
#pragma once

// "Ошибка записи или файл - только для чтения!" in the error form, as for texts.
void reportWriteError();
