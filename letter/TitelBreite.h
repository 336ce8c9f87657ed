#pragma once
// How wide an entry field's title must be for its caption at the field's current font: the
// design's width in twips, or more where a larger font needs it. One rule for every letter and
// label window.
class TLText;
class tlAdresse;

// The title width in twips for t's caption, at least least.
int TitelBreite(const TLText* t, int least);
// The widest title an address control's lines need, at least least.
int TitelBreite(const tlAdresse* a, int least);
