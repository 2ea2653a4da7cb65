// The mouse pointer around direct screen writes: it is drawn into video memory, so every write
// hides it first and shows it again after.
#pragma once

void mouseShow();
void mouseHide();
