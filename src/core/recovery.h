// Recovery files, for when the terminal goes away: nothing typed may be lost.
#pragma once

// Writes every modified text of the chain of nested texts to a recovery file: "<name>.save", or
// "zolten.save" for an unnamed text; never over the original.
void emergencySave();
