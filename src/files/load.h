// Loading a text file into the line store.
#pragma once

// Loads ed.fileName into the (reset) line store and derives the text's settings from its name and
// first lines. Re-asks for an invalid name itself. failFlag above 0 when the text could not be
// loaded at all (start-up then ends the program).
void loadTextFile();
