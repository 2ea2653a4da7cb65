// Recovery files, for when the terminal goes away: nothing typed may be lost.
#pragma once

namespace zolten {

// Writes every modified text of the chain of nested texts to a recovery file: "<name>.save", or
// "zolten.save" for an unnamed text, numbered when the name is taken, in the state or home
// folder when the text's folder takes none. Each text gets a line of the report for standard
// error (pc::rescue::printReport). True when every modified text was written somewhere.
bool emergencySave();

}  // namespace zolten
