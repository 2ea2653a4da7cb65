/*
 * Builds the help and version texts and decides whether the help is in Russian. usagePlaces
 * collects the paths from the folder lookups; usageText copies one of two constant templates and
 * replaces its two marker lines with lines made from those paths. With the lookup kept apart from
 * the wording, usageText depends on nothing but its arguments. The language is a flag the caller
 * passes in: russianLocale can derive it from the environment, but usageText does not ask for it.
 * Nothing here prints or keeps state between calls.
 */
#include "platform/usage.h"

#include <cstdlib>
#include <string_view>

#include "platform/datafolder.h"

#ifndef ZOLTEN_VERSION
// Used when the build defines no version. Any definition has to be a quoted string literal,
// because versionText joins it to its neighbours by literal concatenation at compile time.
#define ZOLTEN_VERSION "unknown"
#endif

namespace pc {
namespace {

// The usage without the places; "{HELP}" and "{README}" stand for the lines that name them.
constexpr std::string_view ENGLISH = R"(zolten: a full-screen text editor with a Russian interface for texts in
code page 866 (1251, KOI8-R and UTF-8 files are converted on load and back on
save; a file of plain ASCII, or a new one, takes the locale's code page).

Usage: zolten [options] [switches] [+LINE[:COL]] [file | -]...

Switches, DOS style: "/" or "-", then a letter (any case), then its argument:
  /Td      tab offset: the digit d is added to each ruler mark (default 2)
  /Ptext   printer setup string (the rest of the switches, 31 characters)
  /Cd      colour of comments in Pascal and assembler sources (0-9, default 9)
  /nn      video mode nn (two decimal digits), e.g. /03 80x25, /42 100x40,
           /90 132x60, when the terminal is large enough (all: man zolten)
  /J       horizontal scrolling keeps the cursor at the screen edge
  /G       the numeric keypad does not draw box characters
  /K       load the keystroke buffer from KBDBUFER.ZLT at start
  /Lnn     page length for printing (two digits, default 60)
  /D[n]    save automatically every n minutes (one or two digits, default 10)
Other letters are ignored: -h and /? start the editor with an empty text (help
is --help here and F1 in the editor). A file is a parameter that starts with
neither "-" nor "/", or any after "--"; one that starts with "/" is a file as
an absolute path after the last switch. Several files are edited one after
another (the next when the previous is left). +LINE or +LINE:COL opens the next
file at that place; "-" edits the standard input as an unnamed text (F2 then
asks its name).

Options (also --name=value; "--" ends them):
  --keys SCRIPT, --keys-file FILE  run without a terminal, by a key script
  --dump FILE          headless: write the screen and state as JSON at the end
  --clipboard FILE     headless: write there each text put on the clipboard
  --screen COLSxROWS   the largest screen of the headless display (132x60)
  --heap K             the editor's heap in kilobytes (default 9000)
  --no-ems             no expanded memory: the line table goes on the heap
  --no-mouse           no mouse driver
  --cp866              never take a file for UTF-8
  --largest-mode       start in the largest text mode the terminal shows
  --esc-delay MS       terminal: how long a lone Esc waits for more bytes (25)
  --bright-background  terminal: attribute bit 7 is bright background, no blink
  --window             in a window of its own: a VGA font, every PC key
  --scale N            window: the screen N times its size (1-8; default 2)
                       (in the window Shift-F12 one larger, Shift-F11 smaller)
  --plain-exit         exit code 0 whenever the editor ended normally, as git,
                       crontab and sudoedit want (also ZOLTEN_PLAIN_EXIT=1)
  --help               this text (Russian when LC_ALL, LC_MESSAGES or LANG
                       starts with ru)
  --version            the version

The environment variable ZOLTEN holds default options and switches, read before
the command line, whose own win: ZOLTEN="--largest-mode /T4" takes up a larger
terminal in its largest text mode. No file, key script, dump, help or version.

Exit codes: 0 saved with F2 and unchanged since; 1 saved on leaving, after a
failure, or the terminal went away (recovery files NAME.save written); 2 never
changed; 3 changes discarded; 64 a bad option or key script; 124 the key script
ran out while the editor waited; 128+N the fatal signal N. Of several files,
the highest. With --plain-exit: 0 saved, unchanged or discarded; not 0 only
when a failure ended the run or a text could not be set up.

Leave with Esc or Alt-X; a modified text asks: 1 save, 0 discard, Esc go on.
Undo with Alt-Y and redo with Alt-D, step by step back to the text as loaded
($ZOLTEN_UNDO_KB: the history's memory per text in KB, 4096; 0 keeps none).
{HELP}
{README}
The manual: man zolten.
)";

// The same usage in Russian, as UTF-8. Nothing ties the two templates together, so an option or
// switch changed in one has to be changed by hand in the other. Each needs both markers, each
// alone on its line: replaceLine also removes the character after a marker when there is nothing
// to put there. As a raw string, the text ends at the first closing parenthesis directly followed
// by a double quote, so that pair must not occur inside it.
constexpr std::string_view RUSSIAN = R"(zolten: полноэкранный текстовый редактор с русским интерфейсом для текстов
в кодовой странице 866 (файлы в 1251, KOI8-R и UTF-8 перекодируются при
чтении и записи; файл только из ASCII и новый файл получают кодировку локали).

Вызов: zolten [опции] [ключи] [+СТРОКА[:КОЛОНКА]] [файл | -]...

Ключи, как в DOS: "/" или "-", буква (любого регистра), сразу за ней значение:
  /Td      смещение табуляции: цифра d прибавляется к меткам линейки (2)
  /Pтекст  строка настройки принтера (остаток ключей, не более 31 символа)
  /Cd      цвет комментариев в текстах Паскаля и ассемблера (0-9, обычно 9)
  /nn      видеорежим nn (две десятичные цифры), например /03 80x25, /42
           100x40, /90 132x60, если терминал достаточно велик (man zolten)
  /J       горизонтальная прокрутка держит курсор у края экрана
  /G       цифровая клавиатура не рисует рамки
  /K       при запуске загрузить буфер клавиш из KBDBUFER.ZLT
  /Lnn     длина страницы при печати (две цифры, обычно 60)
  /D[n]    автосохранение каждые n минут (одна или две цифры, обычно 10)
Прочие буквы не действуют: -h и /? запускают редактор с пустым текстом (помощь
здесь: --help, в редакторе: F1). Файл - параметр, начинающийся не с "-" и не
с "/", или любой после "--"; начинающийся с "/" - файл, если это полный путь
после последнего ключа. Несколько файлов правятся по очереди (следующий - после
выхода из предыдущего). +СТРОКА или +СТРОКА:КОЛОНКА открывает следующий файл
в этом месте; "-" - правка стандартного ввода как текста без имени (имя
спросит F2).

Опции (можно и --имя=значение; "--" заканчивает опции):
  --keys SCRIPT, --keys-file FILE  работа без терминала по сценарию клавиш
  --dump FILE          без терминала: в конце записать экран и состояние (JSON)
  --clipboard FILE     без терминала: записывать туда текст для буфера обмена
  --screen COLSxROWS   наибольший экран дисплея без терминала (обычно 132x60)
  --heap K             куча редактора в килобайтах (обычно 9000)
  --no-ems             без дополнительной памяти: таблица строк в куче
  --no-mouse           без драйвера мыши
  --cp866              не считать файл текстом в UTF-8
  --largest-mode       начать в самом большом видеорежиме, какой виден
  --esc-delay MS       терминал: сколько ждать байтов после одиночного Esc (25)
  --bright-background  терминал: бит 7 атрибута - яркий фон, а не мерцание
  --window             в отдельном окне (вся клавиатура PC, шрифт VGA)
  --scale N            окно: экран в N раз крупнее (1-8; обычно 2)
                       (в окне Shift-F12 на шаг крупнее, Shift-F11 мельче)
  --plain-exit         код 0 при всяком обычном завершении, как ждут git,
                       crontab и sudoedit (или ZOLTEN_PLAIN_EXIT=1)
  --help               этот текст (по-русски, если LC_ALL, LC_MESSAGES или LANG
                       начинается с ru)
  --version            версия

Переменная окружения ZOLTEN хранит опции и ключи по умолчанию; они читаются до
командной строки, и её собственные важнее: ZOLTEN="--largest-mode /T4" занимает
большой терминал самым большим видеорежимом. Без файла, сценария, дампа,
справки и версии.

Коды завершения: 0 записан по F2 и с тех пор не менялся; 1 записан при выходе,
после сбоя или при потере терминала (записаны файлы восстановления ИМЯ.save);
2 не менялся; 3 изменения отброшены; 64 неверная опция или сценарий клавиш;
124 сценарий клавиш кончился, пока редактор ждал; 128+N фатальный сигнал N.
Для нескольких файлов - наибольший. С --plain-exit: 0 - записан, не менялся или
изменения отброшены; не 0 - только если работу прервал сбой или текст не
удалось подготовить.

Выход: Esc или Alt-X; если текст изменён: 1 записать, 0 не записывать, Esc
продолжить редактирование.
Отмена изменений: Alt-Y (назад), возврат отменённого: Alt-D (вперёд), шаг за
шагом до текста, как он был прочитан ($ZOLTEN_UNDO_KB: память истории на текст
в КБ, 4096; 0 - без истории).
{HELP}
{README}
Руководство: man zolten.
)";

// Gives the path even when the file was not found, with a note saying so, so that the reader
// learns where the help text is expected. The result is never empty, so the {HELP} line always
// stays in the usage.
std::string helpLine(bool russian, const UsagePlaces& places) {
  if (russian)
    return "Справка и раскладка клавиш: " + places.helpFile +
           (places.helpFileFound ? " (F1 в редакторе)" : " (не найдена)");
  return "The help text with the key map: " + places.helpFile +
         (places.helpFileFound ? " (F1 in the editor)" : " (not found)");
}

// An empty result means there is no README to name; replaceLine then drops the whole line instead
// of leaving a gap.
std::string readmeLine(bool russian, const UsagePlaces& places) {
  if (!places.readme) return {};
  return (russian ? "Описание и раскладка клавиш: " : "The README with the key map: ") + *places.readme;
}

// Replaces the first occurrence of the marker and leaves the text alone when there is none. The
// line comes without a line end, since the template's own stays in place. An empty line takes that
// line end away too: for "{README}" 8 + 1 = 9 characters go, and the next line of the template
// moves up.
void replaceLine(std::string& text, std::string_view marker, const std::string& line) {
  size_t at = text.find(marker);
  if (at == std::string::npos) return;
  if (line.empty()) text.erase(at, marker.size() + 1);  // with its line end
  else text.replace(at, marker.size(), line);
}

// Treats a variable that is set but empty like one that is not set, so the search goes on to the
// next one.
const char* nonEmpty(const char* value) { return value && *value ? value : nullptr; }

}  // namespace

// The first non-empty value decides alone, even if a later one is Russian: LC_ALL=C with
// LANG=ru_RU.UTF-8 gives false, while an empty LC_ALL with the same LANG gives true. The test is a
// case-sensitive prefix, so "ru", "ru_RU" and "ru_RU.KOI8-R" all count. With all three null or
// empty the answer is false. Taking the values as parameters lets the rule be used without
// touching the environment.
bool russianLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* chosen = nonEmpty(lcAll);
  if (!chosen) chosen = nonEmpty(lcMessages);
  if (!chosen) chosen = nonEmpty(lang);
  return chosen && std::string_view(chosen).starts_with("ru");
}

// getenv returns null for a variable that is not set, which the three-argument form accepts.
bool russianLocale() {
  return russianLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// Without a data folder the help path is built from the installed location and helpFileFound stays
// false. The flag tells whether the folder lookup succeeded; the file itself is not opened here.
// readme stays unset when there is no documentation folder, and that removes its line from the
// usage.
UsagePlaces usagePlaces() {
  UsagePlaces places;
  std::optional<std::string> data = dataFolder();
  places.helpFileFound = data.has_value();
  places.helpFile = (data ? *data : installedDataFolder()) + "/zolten.hlp";
  if (auto doc = docFolder()) places.readme = *doc + "/README.md";
  return places;
}

// The templates are constants, so the markers are replaced in a copy. Each marker is handled on
// its own: the help line is always filled in, while the README line may vanish.
std::string usageText(bool russian, const UsagePlaces& places) {
  std::string text(russian ? RUSSIAN : ENGLISH);
  replaceLine(text, "{HELP}", helpLine(russian, places));
  replaceLine(text, "{README}", readmeLine(russian, places));
  return text;
}

// Ends with a line end, as the usage text does, so the caller can print it unchanged.
std::string versionText() { return "zolten " ZOLTEN_VERSION "\n"; }

}  // namespace pc
